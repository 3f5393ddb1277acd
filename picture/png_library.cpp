/*
 * Expands libpng's function list into one lookup each, stopping at the first name not found; the
 * shared table then stays null and a later call tries again.
 */
#include "picture/png_library.h"

#include "picture/shared_library.h"

namespace picture {

Libpng libpng;

bool load_libpng(std::string& why) {
  static bool loaded = false;
  return load_table(
      kLibpng, libpng, loaded,
      [&why](void* lib, Libpng& found) {
#define VELLUMIX_PNG_RESOLVE(name) \
  if (!resolve(lib, kLibpng, #name, found.name, why)) return false;
        VELLUMIX_PNG_FUNCTIONS(VELLUMIX_PNG_RESOLVE)
#undef VELLUMIX_PNG_RESOLVE
        return true;
      },
      why);
}

}  // namespace picture
