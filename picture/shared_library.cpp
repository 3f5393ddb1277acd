#include "picture/shared_library.h"

#include <dlfcn.h>

namespace picture {

void* open_library(const char* soname, std::string& why) {
  // dlopen gives the same handle again while the library stays open, and
  // it is never closed.
  void* lib = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    const char* error = dlerror();
    why = std::string(soname) + " could not be loaded: " + (error ? error : "no reason given");
  }
  return lib;
}

void* library_function(void* lib, const char* soname, const char* name, std::string& why) {
  void* sym = dlsym(lib, name);
  if (!sym) why = std::string(soname) + " could not be loaded: it has no " + name;
  return sym;
}

}  // namespace picture
