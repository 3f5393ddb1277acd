// Losing the display is the hang-up. Xlib's own answer to a broken X
// connection prints and calls exit, whose handlers then wait on the dead
// connection; SDL's Wayland backend sends a quit once its dispatch fails.
// Either way the run ends at once here: the emergency copy when the
// document changed, then the process leaves without touching the display.
#pragma once
#include <SDL.h>

namespace window {

// The status a run ends with when its display goes away.
constexpr int kDisplayLostStatus = 3;

// From now on a broken X connection ends the run (SDL's X driver is up:
// the X library is loaded). Call it in the main flow.
void end_run_when_x_breaks();

// Whether the Wayland connection under this window has failed (false for
// any other driver and before the window opens).
bool wayland_connection_failed(SDL_Window* window);

// The display has gone: nothing may touch it any more.
bool display_lost();

// Says so on standard error, then the hang-up at once with
// kDisplayLostStatus. Never returns.
[[noreturn]] void end_run_without_display();

}  // namespace window
