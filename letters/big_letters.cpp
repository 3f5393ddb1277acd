/*
 * Turns a line of UTF-8 text into a block of coloured cells, from either a FIGlet-style font or a
 * TheDraw font. make_letters decodes the text and picks the path by the kind of font loaded. Both
 * paths first find the full width, then call size to allocate a blank block cut to kWidest, and
 * then place cells with put, which drops whatever falls outside the block.
 */
#include "letters/big_letters.h"

#include <algorithm>

#include "letters/fig_layout.h"
#include "vga/cp437.h"
#include "vga/cp437_text.h"

namespace letters {
namespace {

// A sequence next_utf8 refuses adds nothing to the result. The loop ends only because next_utf8
// moves `at` forward in that case too.
std::u32string code_points(std::string_view text) {
  std::u32string out;
  size_t at = 0;
  uint32_t cp = 0;
  while (at < text.size()) {
    if (vga::next_utf8(text, at, cp)) out += static_cast<char32_t>(cp);
  }
  return out;
}

void put(Letters& l, int col, int row, LetterCell cell) {
  if (col >= 0 && col < l.width && row >= 0 && row < l.height) l.cells[static_cast<size_t>(row * l.width + col)] = cell;
}

// Must run before put, which relies on these dimensions. A full width of 95 gives width 80 with
// cut set, and full_width still says 95.
void size(Letters& l, int full_width, int height, uint8_t attribute) {
  l.full_width = full_width;
  l.width = std::min(full_width, kWidest);
  l.cut = full_width > kWidest;
  l.height = height;
  l.cells.assign(static_cast<size_t>(l.width * l.height), LetterCell{' ', attribute});
}

Letters fig_letters(const FigFont& font, const std::u32string& text, Layout layout, uint8_t attribute) {
  // Full becomes 0, which never overlaps glyphs; Fitted becomes kKern, which closes up blanks but
  // merges no two visible characters.
  int mode = layout == Layout::Font ? font.layout : layout == Layout::Full ? 0 : kKern;
  std::vector<std::u32string> rows = lay_out(font, text, mode);
  size_t widest = 0;
  for (const auto& row : rows) widest = std::max(widest, row.size());
  Letters l;
  size(l, static_cast<int>(widest), font.height, attribute);
  for (size_t r = 0; r < rows.size(); ++r) {
    // A right-to-left font's line ends at its right edge, as figlet sets it.
    size_t shift = font.right_to_left ? widest - rows[r].size() : 0;
    for (size_t c = 0; c < rows[r].size(); ++c) {
      char32_t ch = rows[r][c];
      // The hardblank has done its work during layout and now shows as a space. A character with
      // no place in code page 437 shows as '?'.
      int byte = ch == font.hardblank ? ' ' : vga::unicode_to_cp437(ch);
      put(l, static_cast<int>(c + shift), static_cast<int>(r), {static_cast<uint8_t>(byte < 0 ? '?' : byte), attribute});
    }
  }
  return l;
}

// The result points into the font, or is null when neither case of the letter has a glyph. A space
// is outside the table and gives null too, so callers test for it separately.
const TdfGlyph* tdf_glyph(const TdfFont& font, char32_t c) {
  auto of = [&](char32_t ch) -> const TdfGlyph* {
    if (ch < '!' || ch > '~') return nullptr;
    const auto& g = font.glyphs[ch - '!'];
    return g ? &*g : nullptr;
  };
  const TdfGlyph* g = of(c);
  // Many TheDraw fonts have one case only.
  if (!g && c >= 'a' && c <= 'z') g = of(c - 32);
  if (!g && c >= 'A' && c <= 'Z') g = of(c + 32);
  return g;
}

Letters tdf_letters(const TdfFont& font, const std::u32string& text, Layout layout, uint8_t attribute) {
  int spacing = layout == Layout::Fitted ? 0 : font.spacing;
  // At least one column, so that words stay apart in a font whose spacing is 0.
  int space = std::max(font.spacing, 1);
  // First the width, then the cells.
  int width = 0;
  bool first = true;
  // This pass must skip and space characters exactly as the drawing pass below does. With spacing
  // 1, glyphs of 5 and 4 columns around a space give 5 + 1 + 1 + 1 + 4 = 12.
  for (char32_t c : text) {
    const TdfGlyph* g = tdf_glyph(font, c);
    if (c != ' ' && !g) continue;
    if (!first) width += spacing;
    width += c == ' ' ? space : g->width;
    first = false;
  }
  Letters l;
  size(l, width, font.height, attribute);
  int x = 0;
  first = true;
  for (char32_t c : text) {
    const TdfGlyph* g = tdf_glyph(font, c);
    if (c != ' ' && !g) continue;
    if (!first) x += spacing;
    first = false;
    if (c == ' ') {
      x += space;
      continue;
    }
    for (int r = 0; r < g->height; ++r) {
      for (int col = 0; col < g->width; ++col) {
        const TdfCell& cell = g->rows[static_cast<size_t>(r)][static_cast<size_t>(col)];
        // The cell keeps the blank in the caller's attribute that size put there.
        if (cell.transparent) continue;
        int a = attribute;
        // A negative attribute means the cell has no colour of its own and takes the caller's.
        if (cell.attribute >= 0) {
          a = cell.attribute & 0x7F;
          // Cells beyond the cut are not counted, as they are not shown.
          if (cell.attribute & 0x80 && x + col < l.width) ++l.darkened;
        }
        put(l, x + col, r, {cell.glyph, static_cast<uint8_t>(a)});
      }
    }
    x += g->width;
  }
  return l;
}

}  // namespace

Letters make_letters(const LoadedFont& font, std::string_view text, Layout layout, uint8_t attribute) {
  std::u32string chars = code_points(text);
  return font.thedraw ? tdf_letters(font.tdf, chars, layout, attribute) : fig_letters(font.fig, chars, layout, attribute);
}

}  // namespace letters
