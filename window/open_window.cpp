#include "window/open_window.h"

#include "window/window_host.h"

namespace window {

bool built_with_window() { return true; }

pc::Host* open_window_host(int scale, const vga::Look& look, vga::Aspect aspect, const char* file_name,
                           std::string& why) {
  if (!WindowHost::start_video(why)) return nullptr;
  // Lives for the rest of the process, which it ends.
  return new WindowHost(Settings{scale, file_name, &look, aspect});
}

}  // namespace window
