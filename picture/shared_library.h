// A picture library opened by its SONAME when a picture first needs it,
// rather than linked: linked, each would be loaded at every start of the
// editor, before its first frame, and a screen that opens no picture never
// needs one.
#pragma once
#include <cstring>
#include <string>

namespace picture {

// The library, opened on the first call that finds it and kept for the rest
// of the run; null when it can't be opened, with why saying so ("libpng16.so.16
// could not be loaded: ...").
void* open_library(const char* soname, std::string& why);

// The address of that symbol in an opened library (null: none).
void* library_symbol(void* lib, const char* name);

// Sets fn to the function of that name in lib; false, with why, when there is none.
template <typename F>
bool resolve(void* lib, const char* soname, const char* name, F& fn, std::string& why) {
  void* sym = library_symbol(lib, name);
  if (!sym) {
    why = std::string(soname) + " could not be loaded: it has no " + name;
    return false;
  }
  std::memcpy(&fn, &sym, sizeof fn);
  return true;
}

}  // namespace picture
