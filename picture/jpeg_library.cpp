/*
 * Fills the one table of libjpeg pointers on demand; a failed load leaves it null, so
 * load_libjpeg() must have returned true before an entry is called.
 */
#include "picture/jpeg_library.h"

#include "picture/shared_library.h"

namespace picture {

Libjpeg libjpeg;

bool load_libjpeg(std::string& why) {
  static bool loaded = false;
  return load_table(
      kLibjpeg, libjpeg, loaded,
      [&why](void* lib, Libjpeg& found) {
#define VELLUMIX_JPEG_RESOLVE(name) \
  if (!resolve(lib, kLibjpeg, #name, found.name, why)) return false;
        VELLUMIX_JPEG_FUNCTIONS(VELLUMIX_JPEG_RESOLVE)
#undef VELLUMIX_JPEG_RESOLVE
        return true;
      },
      why);
}

}  // namespace picture
