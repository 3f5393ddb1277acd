/*
 * Parses a TheDraw font file into fonts of cell grids. read_tdf_fonts checks the file's opening
 * mark, then walks font after font, each a fixed header, ending in a table of glyph offsets, and a
 * data block; read_glyph decodes one glyph from that block. Sizes and offsets from the file are
 * checked before the bytes they lead to are read, so a damaged font gives a reason, or ends the
 * list once a good font is held.
 */
#include "letters/tdf_font.h"

#include <algorithm>
#include <cstring>

namespace letters {
namespace {

constexpr char kMark[] = "\x13TheDraw FONTS file\x1a";
constexpr size_t kMarkBytes = 20;
// 213 bytes: marker at 0, name length at 4, name at 5, type at 21, spacing at 22, data size at 23
// and the 94 glyph offsets from 25.
constexpr size_t kFontHeader = 4 + 1 + 12 + 4 + 1 + 1 + 2 + 94 * 2;
constexpr int kWidest = 30, kTallest = 12;

// The parts of an outline as the first outline style draws them: 'A' to
// 'Q'; 'O' to 'Q' and anything else outside the outline are blank.
constexpr uint8_t kFirstStyle[17] = {0xC4, 0xC4, 0xB3, 0xB3, 0xDA, 0xBF, 0xDA, 0xBF, 0xC0,
                                     0xD9, 0xC0, 0xD9, 0xB4, 0xC3, ' ',  ' ',  ' '};

uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (uint32_t{b[at + 1]} << 8); }

bool read_glyph(const std::vector<uint8_t>& b, size_t at, size_t end, TdfKind kind, TdfGlyph& g) {
  if (at + 2 > end) return false;
  g.width = b[at];
  g.height = b[at + 1];
  if (g.width < 1 || g.width > kWidest || g.height < 1 || g.height > kTallest) return false;
  g.rows.assign(static_cast<size_t>(g.height), std::vector<TdfCell>(static_cast<size_t>(g.width)));
  // Cells the glyph's rows don't reach stay see-through; a TdfCell by itself starts as a drawn
  // blank.
  for (auto& row : g.rows) {
    for (TdfCell& cell : row) cell.transparent = true;
  }
  size_t p = at + 2;
  int x = 0, y = 0;
  while (true) {
    if (p >= end) return false;
    uint8_t ch = b[p++];
    if (ch == 0) break;
    // Row ends and the closing 0 are taken before the attribute is read, so in a colour font they
    // carry none.
    if (ch == 13) {
      x = 0;
      // A row end after the last row closes the glyph even without a 0.
      if (++y >= g.height) break;
      continue;
    }
    TdfCell cell;
    if (kind == TdfKind::Colour) {
      if (p >= end) return false;
      cell.attribute = b[p++];
    }
    if (ch == '&') {
      cell.transparent = true;
    } else if (kind == TdfKind::Outline) {
      cell.glyph = ch >= 'A' && ch <= 'Q' ? kFirstStyle[ch - 'A'] : ' ';
    } else {
      cell.glyph = ch == 0xFF ? ' ' : ch;
    }
    if (x < g.width) g.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = cell;
    ++x;
  }
  return true;
}

}  // namespace

bool looks_like_tdf(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= kMarkBytes && std::memcmp(bytes.data(), kMark, kMarkBytes) == 0;
}

bool read_tdf_fonts(const std::vector<uint8_t>& b, std::vector<TdfFont>& fonts, std::string& error) {
  fonts.clear();
  if (!looks_like_tdf(b)) {
    error = "not a TheDraw font file";
    return false;
  }
  size_t at = kMarkBytes;
  while (at + kFontHeader <= b.size() && b[at] == 0x55 && b[at + 1] == 0xAA && b[at + 2] == 0x00 &&
         b[at + 3] == 0xFF) {
    TdfFont font;
    size_t name_length = std::min<size_t>(b[at + 4], 12);
    for (size_t i = 0; i < name_length && b[at + 5 + i] != 0; ++i) font.name += static_cast<char>(b[at + 5 + i]);
    uint8_t kind = b[at + 21];
    font.spacing = std::min<int>(b[at + 22], 40);
    size_t data = at + kFontHeader, size = le16(b, at + 23);
    std::string problem;
    if (kind > 2) problem = "its type is " + std::to_string(kind) + ", not outline, block or colour";
    else if (data + size > b.size()) problem = "its glyphs are cut short";
    if (problem.empty()) {
      font.kind = static_cast<TdfKind>(kind);
      for (size_t i = 0; i < 94; ++i) {
        uint32_t offset = le16(b, at + 25 + i * 2);
        // 0xFFFF marks a character the font doesn't draw; its slot stays empty.
        if (offset == 0xFFFF) continue;
        TdfGlyph g;
        if (offset >= size || !read_glyph(b, data + offset, data + size, font.kind, g)) {
          problem = "the glyph of '" + std::string(1, static_cast<char>('!' + i)) + "' is damaged";
          break;
        }
        font.height = std::max(font.height, g.height);
        font.glyphs[i] = std::move(g);
      }
    }
    if (!problem.empty()) {
      if (fonts.empty()) {
        error = "the TheDraw font " + (font.name.empty() ? std::string("in it") : font.name) + ": " + problem;
        return false;
      }
      break;
    }
    fonts.push_back(std::move(font));
    // The next font starts right after this one's data: a first font at 20 with 100 bytes of data
    // is followed by one at 20 + 213 + 100 = 333.
    at = data + size;
  }
  if (fonts.empty()) {
    error = "the TheDraw font file holds no font";
    return false;
  }
  return true;
}

}  // namespace letters
