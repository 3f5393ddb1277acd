// SDL's video functions the window calls, resolved from the library that the
// speaker loads (sound/sdl_library.h) once --window asks for a window: a
// start in a terminal loads none of SDL.
#pragma once
#include <SDL.h>

#include <string>

// SDL_syswm.h brings in Xlib's macros (None, Status...): only the window's
// loss of its display includes it.
struct SDL_SysWMinfo;

namespace window {

// Each by its name after SDL_ (and SDL_GetWindowWMInfo).
#define VELLUMIX_SDL_VIDEO(F)                                                                            \
  F(SetHint) F(InitSubSystem) F(QuitSubSystem) F(GetError) F(GetCurrentVideoDriver) F(GetDisplayBounds) \
  F(GetDisplayUsableBounds) F(CreateWindow) F(DestroyWindow) F(SetWindowMinimumSize) F(SetWindowTitle)  \
  F(GetWindowSize) F(SetWindowSize) F(GetWindowPosition) F(SetWindowPosition) F(GetWindowDisplayIndex)                                                                  \
  F(GetWindowFlags) F(SetWindowFullscreen) F(GetWindowSurface) F(UpdateWindowSurface)                   \
  F(UpdateWindowSurfaceRects) F(CreateRGBSurfaceWithFormatFrom) F(FreeSurface)                          \
  F(UpperBlit) F(FillRect) F(MapRGB) F(ShowCursor) F(StartTextInput) F(GetClipboardText) F(free)        \
  F(WaitEvent) F(WaitEventTimeout) F(PollEvent) F(PushEvent) F(RegisterEvents)

struct SdlVideo {
#define VELLUMIX_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  VELLUMIX_SDL_VIDEO(VELLUMIX_SDL_POINTER)
#undef VELLUMIX_SDL_POINTER
  SDL_bool(SDLCALL* GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// Filled by load_sdl_video.
extern SdlVideo sdl;

// Loads the library and resolves every function of the table, once; false
// with the reason when the library or one of them is missing.
bool load_sdl_video(std::string& why);

}  // namespace window
