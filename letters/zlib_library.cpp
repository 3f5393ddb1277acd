#include "letters/zlib_library.h"

#include <dlfcn.h>

#include <cstring>

namespace letters {
namespace {

// The function of that name; null, with why, when there is none.
void* function(void* lib, const char* name, std::string& why) {
  void* sym = dlsym(lib, name);
  if (!sym) why = std::string(kZlib) + " could not be loaded: it has no " + name;
  return sym;
}

}  // namespace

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
  void* sym = nullptr;
#define VELLUMIX_ZLIB_RESOLVE(name)                          \
  if (!(sym = function(lib, #name, why))) return false;      \
  std::memcpy(&found.name, &sym, sizeof found.name);
  VELLUMIX_ZLIB_FUNCTIONS(VELLUMIX_ZLIB_RESOLVE)
#undef VELLUMIX_ZLIB_RESOLVE
  zlib = found;
  loaded = true;
  return true;
}

}  // namespace letters
