// FIGlet (.flf) and TOIlet (.tlf) fonts: their header and glyphs.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace letters {

// The layout bits of a font's header, as figlet reads them.
constexpr int kSmushEqual = 1, kSmushLowline = 2, kSmushHierarchy = 4, kSmushPair = 8, kSmushBigX = 16,
              kSmushHardblank = 32, kKern = 64, kSmush = 128;

struct FigFont {
  char32_t hardblank = '$';
  int height = 1;
  int layout = 0;  // the horizontal layout: kKern, kSmush and the smushing rules
  bool right_to_left = false;
  // Each row of each glyph, its end marks taken off. A character defined
  // twice keeps the later glyph, as figlet finds it.
  std::map<char32_t, std::vector<std::u32string>> glyphs;
};

// The font in the bytes (a ZIP archive's one file is unpacked first). Font
// lines are UTF-8; a line that is not is read as Latin-1. False with the
// reason when the bytes are no such font.
bool read_fig_font(const std::vector<uint8_t>& bytes, FigFont& font, std::string& error);

// Characters 32-126 and the seven German letters, which every font holds.
const std::vector<char32_t>& required_characters();

}  // namespace letters
