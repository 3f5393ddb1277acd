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

// The function of that name in an opened library; null, with why, when
// there is none.
void* library_function(void* lib, const char* soname, const char* name, std::string& why);

// Sets fn to the function of that name in lib; false, with why, when there is none.
template <typename F>
bool resolve(void* lib, const char* soname, const char* name, F& fn, std::string& why) {
  void* sym = library_function(lib, soname, name, why);
  if (sym) std::memcpy(&fn, &sym, sizeof fn);
  return sym != nullptr;
}

// A library's table filled once, each function resolved by resolve_all(lib,
// found); the table is taken only when every one was found.
template <typename Table, typename ResolveAll>
bool load_table(const char* soname, Table& table, bool& loaded, ResolveAll&& resolve_all, std::string& why) {
  if (loaded) return true;
  void* lib = open_library(soname, why);
  if (!lib) return false;
  Table found;
  if (!resolve_all(lib, found)) return false;
  table = found;
  loaded = true;
  return true;
}

}  // namespace picture
