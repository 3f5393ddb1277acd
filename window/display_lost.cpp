#include "window/display_lost.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "pc/machine.h"
#include "sound/sdl_library.h"
#include "window/sdl_video.h"

namespace window {
namespace {

static_assert(std::is_same_v<decltype(sdl.GetWindowWMInfo), decltype(&SDL_GetWindowWMInfo)>);

std::atomic<bool> lost{false};

template <typename F>
bool resolve(const char* library, const char* name, F& fn) {
  // Only a library SDL already loaded: the one its driver talks through.
  void* lib = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return false;
  bool found = sdl_library::resolve(lib, name, fn);
  dlclose(lib);  // still loaded: SDL holds it
  return found;
}

// Xlib calls this in the thread whose request found the connection broken;
// returning would let Xlib call exit.
int on_x_io_error(void*) {
  static std::atomic<bool> taken{false};
  // The first thread in ends the process; any other waits for that.
  if (taken.exchange(true)) {
    for (;;) pause();
  }
  end_run_without_display();
}

const char* display_name() {
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return nullptr;
}

}  // namespace

void end_run_when_x_breaks() {
  using IoErrorHandler = int (*)(void*);
  IoErrorHandler (*set_handler)(IoErrorHandler) = nullptr;
  if (resolve("libX11.so.6", "XSetIOErrorHandler", set_handler)) set_handler(on_x_io_error);
}

bool wayland_connection_failed(SDL_Window* window) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl.GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  int (*get_error)(void*) = nullptr;
  if (!resolve("libwayland-client.so.0", "wl_display_get_error", get_error)) return false;
  return get_error(info.info.wl.display) != 0;
}

bool display_lost() { return lost.load(); }

void end_run_without_display() {
  lost.store(true);
  const char* name = display_name();
  std::fprintf(pc::standard_error(), "vellumix: the display %s%swent away\n", name ? name : "", name ? " " : "");
  pc::hang_up_now(kDisplayLostStatus);
}

}  // namespace window
