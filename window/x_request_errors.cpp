/*
 * Installs an Xlib error handler that ignores refused requests, finding the library at run time
 * and changing nothing when X is ruled out or absent.
 */
#include "window/x_request_errors.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "sound/sdl_library.h"

namespace window {
namespace {

int on_refused_request(void*, void*) { return 0; }

bool x_driver_may_start() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // The variable may list several drivers, so x11 counts anywhere in it; unset or empty leaves the
  // choice to SDL.
  return !driver || !*driver || std::strstr(driver, "x11") != nullptr;
}

}  // namespace

void pass_over_refused_x_requests() {
  if (!x_driver_may_start()) return;
  // Held for the run: SDL's own handle may close before the end.
  static void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!x11) return;
  using Handler = int (*)(void*, void*);
  Handler (*set_handler)(Handler) = nullptr;
  if (sdl_library::resolve(x11, "XSetErrorHandler", set_handler)) set_handler(on_refused_request);
}

}  // namespace window
