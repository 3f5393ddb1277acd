#include "picture/glyph_choice.h"

namespace picture {

std::vector<uint8_t> glyphs_of(Glyphs set) {
  switch (set) {
    case Glyphs::Blocks:
      // blank, ░▒▓█▀▄▌▐, and the solid pieces ■ and ▬.
      return {32, 176, 177, 178, 219, 223, 220, 221, 222, 254, 22};
    case Glyphs::Shades: return {32, 176, 177, 178, 219};
    case Glyphs::Half: return {32, 223, 220, 219};
    case Glyphs::Ascii: {
      std::vector<uint8_t> out;
      for (int g = 32; g <= 126; ++g) out.push_back(static_cast<uint8_t>(g));
      return out;
    }
    case Glyphs::All: break;
  }
  // The blank first, so that an empty cell is a space; then the rest.
  std::vector<uint8_t> out{32};
  for (int g = 0; g < 256; ++g) {
    if (g != 32) out.push_back(static_cast<uint8_t>(g));
  }
  return out;
}

}  // namespace picture
