#include "screen/file_name.h"

#include <cstring>

bool FileName::fits(const char* name) { return std::strlen(name) < kFileNameSize; }

bool FileName::set_name(const char* name) {
  if (!fits(name)) return false;
  // A name set to itself (or to its own tail) stays whole.
  std::memmove(text_, name, std::strlen(name) + 1);
  return true;
}
