// How the program's entry binds the window host, in a build with or
// without it.
#pragma once
#include <string>

#include "pc/host.h"
#include "vga/looks.h"

namespace window {

// Whether this build has the window (SDL2 was there when it was built).
bool built_with_window();
// The window host over the display in that look and aspect, or null with
// the reason.
pc::Host* open_window_host(int scale, const vga::Look& look, vga::Aspect aspect, const char* file_name,
                           std::string& why);

}  // namespace window
