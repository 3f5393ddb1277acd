// The picture readers under libFuzzer: whatever the bytes, a read gives a
// whole picture or a reason, the same every time; a picture has its
// pixels and no side over the limit, and converts to cells that never
// blink.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "picture/convert.h"

namespace {

[[noreturn]] void fail(const char* what, size_t size) {
  std::fprintf(stderr, "picture invariant broken (%zu-byte file): %s\n", size, what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  picture::Read first = picture::read_picture(data, size);
  picture::Read again = picture::read_picture(data, size);
  if (first.error != again.error || first.picture.rgba != again.picture.rgba) fail("two reads differ", size);
  if (!first.error.empty()) {
    if (!first.picture.rgba.empty()) fail("a refused picture kept pixels", size);
    return 0;
  }
  const picture::Picture& p = first.picture;
  if (picture::kind_of(data, size) == picture::Kind::None) fail("read what is no picture", size);
  if (p.width < 1 || p.height < 1 || p.width > picture::kLargestSide || p.height > picture::kLargestSide)
    fail("a picture of a size that is refused", size);
  if (p.rgba.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4)
    fail("the pixels are not the picture's size", size);
  // A small block keeps each run quick; every fit and dithering is tried.
  picture::ConvertOptions o;
  o.cell_width = size % 2 ? 8 : 9;
  o.fit = static_cast<picture::Fit>(size % 3);
  o.dither = size % 5 ? picture::Dither::None : picture::Dither::Diffuse;
  std::vector<uint8_t> cells = picture::convert_picture(p, 6, 3, o);
  if (cells.size() != 6 * 3 * 2) fail("the block is not 6x3 cells", size);
  for (size_t i = 1; i < cells.size(); i += 2) {
    if (cells[i] & 0x80) fail("a converted cell blinks", size);
  }
  return 0;
}
