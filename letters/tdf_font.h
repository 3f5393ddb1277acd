// TheDraw fonts (.tdf): a file of one or more fonts, each of block glyphs
// (characters), colour glyphs (characters with their attributes) or
// outline glyphs (the parts of an outline, drawn in a style).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace letters {

enum class TdfKind { Outline = 0, Block = 1, Colour = 2 };

struct TdfCell {
  uint8_t glyph = ' ';
  int attribute = -1;  // the colour font's attribute; -1: the colours asked for
  bool transparent = false;  // nothing drawn here
};

struct TdfGlyph {
  int width = 0, height = 0;
  std::vector<std::vector<TdfCell>> rows;  // `height` rows of `width` cells
};

struct TdfFont {
  std::string name;  // as the font calls itself
  TdfKind kind = TdfKind::Block;
  int spacing = 0;   // blank columns between letters
  int height = 0;    // the tallest glyph's
  std::array<std::optional<TdfGlyph>, 94> glyphs;  // '!' to '~'
};

// The fonts in the file. False with the reason when it is no TheDraw font
// file or its first font is damaged; a damaged later font ends the list.
bool read_tdf_fonts(const std::vector<uint8_t>& bytes, std::vector<TdfFont>& fonts, std::string& error);

bool looks_like_tdf(const std::vector<uint8_t>& bytes);

}  // namespace letters
