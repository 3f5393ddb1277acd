// The 8x16 font of the VGA ROM, as text mode draws it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vga {

constexpr int kGlyphRows = 16;
constexpr size_t kRomFontBytes = 256 * kGlyphRows;

// Row r (0 at the top) of character ch is kRomFont[ch * 16 + r]; bit 7 is
// the leftmost of its 8 pixels.
extern const uint8_t kRomFont[kRomFontBytes];

}  // namespace vga
