#include "picture/png_library.h"

#include "picture/shared_library.h"

namespace picture {

Libpng libpng;

bool load_libpng(std::string& why) {
  static bool loaded = false;
  if (loaded) return true;
  void* lib = open_library(kLibpng, why);
  if (!lib) return false;
  Libpng found;
#define VELLUMIX_PNG_RESOLVE(name) \
  if (!resolve(lib, kLibpng, #name, found.name, why)) return false;
  VELLUMIX_PNG_FUNCTIONS(VELLUMIX_PNG_RESOLVE)
#undef VELLUMIX_PNG_RESOLVE
  libpng = found;
  loaded = true;
  return true;
}

}  // namespace picture
