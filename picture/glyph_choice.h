// The glyphs a conversion may use.
#pragma once
#include <cstdint>
#include <vector>

namespace picture {

enum class Glyphs : uint8_t {
  All,     // every glyph of the ROM font
  Blocks,  // the blank, the shades, the full and half blocks and the other solid pieces
  Shades,  // the blank, the three shades and the full block
  Half,    // the blank and the upper, lower and full blocks
  Ascii,   // 32-126
};

// In the order ties are settled: an earlier glyph wins.
std::vector<uint8_t> glyphs_of(Glyphs set);

}  // namespace picture
