// The window's title: "VELLUMIX - NAME" with the current file name, or
// "VELLUMIX" without one, and " *" after it while the document differs from
// what was last loaded or saved.
#pragma once
#include <string>

namespace window {

// The name is shown as the file system spells it; a byte that is not UTF-8
// or a control character shows as ?.
std::string window_title(const char* file_name, bool changed = false);

}  // namespace window
