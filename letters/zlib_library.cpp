#include "letters/zlib_library.h"

#include <dlfcn.h>

#include <cstring>

namespace letters {

Zlib zlib;

bool load_zlib(std::string& why) {
  static bool loaded = false;
  if (loaded) return true;
  // Kept open for the run: dlopen gives the same handle while it is.
  void* lib = dlopen(kZlib, RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    const char* error = dlerror();
    why = std::string(kZlib) + " could not be loaded: " + (error ? error : "no reason given");
    return false;
  }
  Zlib found;
#define VELLUMIX_ZLIB_RESOLVE(name)                                    \
  if (void* sym = dlsym(lib, #name)) {                                 \
    std::memcpy(&found.name, &sym, sizeof found.name);                 \
  } else {                                                             \
    why = std::string(kZlib) + " could not be loaded: it has no " #name; \
    return false;                                                      \
  }
  VELLUMIX_ZLIB_FUNCTIONS(VELLUMIX_ZLIB_RESOLVE)
#undef VELLUMIX_ZLIB_RESOLVE
  zlib = found;
  loaded = true;
  return true;
}

}  // namespace letters
