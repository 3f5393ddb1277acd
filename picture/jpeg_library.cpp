#include "picture/jpeg_library.h"

#include "picture/shared_library.h"

namespace picture {

Libjpeg libjpeg;

bool load_libjpeg(std::string& why) {
  static bool loaded = false;
  if (loaded) return true;
  void* lib = open_library(kLibjpeg, why);
  if (!lib) return false;
  Libjpeg found;
#define VELLUMIX_JPEG_RESOLVE(name) \
  if (!resolve(lib, kLibjpeg, #name, found.name, why)) return false;
  VELLUMIX_JPEG_FUNCTIONS(VELLUMIX_JPEG_RESOLVE)
#undef VELLUMIX_JPEG_RESOLVE
  libjpeg = found;
  loaded = true;
  return true;
}

}  // namespace picture
