/*
 * Fills the shared table sdl with pointers looked up in the SDL2 library; they stay null, and must
 * not be called, until load_sdl_video has returned true.
 */
#include "window/sdl_video.h"

#include "sound/sdl_library.h"

namespace window {

SdlVideo sdl;

bool load_sdl_video(std::string& why) {
  static bool loaded = false;
  if (loaded) return true;
  void* lib = sdl_library::handle();
  if (!lib) {
    why = std::string("the window needs the SDL2 library, which would not load: ") + sdl_library::reason();
    return false;
  }
  // Gathered in a local first: a missing function leaves sdl untouched and loaded false, so a
  // later call tries again.
  SdlVideo found;
#define VELLUMIX_SDL_RESOLVE(name)                                       \
  if (!sdl_library::resolve(lib, "SDL_" #name, found.name)) {            \
    why = "the SDL2 library has no SDL_" #name ": the window needs it"; \
    return false;                                                        \
  }
  VELLUMIX_SDL_VIDEO(VELLUMIX_SDL_RESOLVE)
  VELLUMIX_SDL_RESOLVE(GetWindowWMInfo)
#undef VELLUMIX_SDL_RESOLVE
  sdl = found;
  loaded = true;
  return true;
}

}  // namespace window
