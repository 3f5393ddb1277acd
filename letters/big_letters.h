// A line of text as big letters: a block of cells in the PC's character
// set and colours, at most 80 columns wide.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "letters/font_files.h"

namespace letters {

// The font's own layout (its smushing and kerning), full width (each
// glyph whole), or fitted (glyphs moved together until they touch).
enum class Layout { Font, Full, Fitted };

constexpr int kWidest = 80;

struct LetterCell {
  uint8_t glyph = ' ';
  uint8_t attribute = 7;
};

struct Letters {
  int width = 0, height = 0;
  std::vector<LetterCell> cells;  // row by row
  bool cut = false;               // the letters were wider than 80 columns: the rest is left off
  int full_width = 0;             // their width before the cut
  int darkened = 0;               // a colour font's cells whose bright background was made dark
  const LetterCell& at(int col, int row) const { return cells[static_cast<size_t>(row * width + col)]; }
};

// The text (UTF-8; control characters are skipped) in the font, in
// `attribute` (a colour font keeps its own colours, bit 7 taken off).
Letters make_letters(const LoadedFont& font, std::string_view text, Layout layout, uint8_t attribute);

}  // namespace letters
