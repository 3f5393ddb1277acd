/*
 * Holds the one table of giflib functions and fills it through load_table; the lambda stops at the
 * first name resolve can't find, leaving its reason.
 */
#include "picture/gif_library.h"

#include "picture/shared_library.h"

namespace picture {

Giflib giflib;

bool load_giflib(std::string& why) {
  static bool loaded = false;
  return load_table(
      kGiflib, giflib, loaded,
      [&why](void* lib, Giflib& found) {
#define VELLUMIX_GIF_RESOLVE(name) \
  if (!resolve(lib, kGiflib, #name, found.name, why)) return false;
        VELLUMIX_GIF_FUNCTIONS(VELLUMIX_GIF_RESOLVE)
#undef VELLUMIX_GIF_RESOLVE
        return true;
      },
      why);
}

}  // namespace picture
