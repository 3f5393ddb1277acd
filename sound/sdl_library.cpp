/*
 * Loads SDL2 at run time and looks up its functions by name.
 */
#include "sound/sdl_library.h"

#include <dlfcn.h>

#include <string>

namespace sdl_library {
namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";
void* lib = nullptr;
std::string why;

}  // namespace

void* handle() {
  // Only success is remembered; after a failure the next call tries again.
  if (lib) return lib;
  lib = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    // dlerror may return null.
    const char* error = dlerror();
    why = error ? error : kLibrary;
  }
  return lib;
}

const char* reason() { return why.c_str(); }

void* symbol(void* from, const char* name) { return dlsym(from, name); }

}  // namespace sdl_library
