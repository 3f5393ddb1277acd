// SDL2, loaded when it is first needed (the first tone, or --window) rather
// than linked in: linked, it and the dozens of libraries it needs would be
// loaded at every start, before the first frame.
#pragma once
#include <cstring>

namespace sdl_library {

// The library, loaded on the first call that finds it and kept for the rest
// of the run; null when it can't be loaded (reason() says why).
void* handle();
const char* reason();

// The address of that symbol in a loaded library (null: none).
void* symbol(void* lib, const char* name);

// Sets fn to the function of that name in lib; false when there is none.
template <typename F>
bool resolve(void* lib, const char* name, F& fn) {
  void* sym = symbol(lib, name);
  if (!sym) return false;
  std::memcpy(&fn, &sym, sizeof fn);
  return true;
}

}  // namespace sdl_library
