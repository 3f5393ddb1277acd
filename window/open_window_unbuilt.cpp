// A build without SDL2 has no window.
#include "window/open_window.h"

namespace window {

bool built_with_window() { return false; }

pc::Host* open_window_host(int, const vga::Look&, vga::Aspect, const char*, std::string& why) {
  why = "this vellumix was built without the window (SDL2 was missing when it was built)";
  return nullptr;
}

}  // namespace window
