/*
 * Lays the editor's state out as one row of 80 text cells and maps a clicked column back to the
 * part standing there. lay_out_status blanks the whole row first, then writes each part over it
 * through Row. Drawing and clicking share the same column constants, so a part that is moved stays
 * clickable where it is drawn.
 */
#include "pc/status_row.h"

#include <cstdio>
#include <cstring>

namespace pc {
namespace {

// Black on light grey, the design's own colours of a menu bar.
constexpr uint8_t kRowAttr = 0x70;
constexpr uint8_t kFullBlock = 0xDB;

// Where each part stands, 1-based columns.
constexpr int kModeCol = 1;        // 5 cells
constexpr int kSampleCol = 7;      // 3 cells
constexpr int kSwatchCol = 11;     // 16 cells
constexpr int kBlinkCol = 28;
constexpr int kBrushCol = 30;
constexpr int kSetCol = 32;        // the number, 2 cells
constexpr int kGlyphCol = 35;      // 10 cells
constexpr int kModeGlyphCol = 46;
constexpr int kSizeCol = 48;
constexpr int kMirrorCol = 49;
constexpr int kPlaceCol = 51;      // 5 cells
constexpr int kNameCol = 57;       // to the end of the row

// Writes into the caller's buffer, two bytes a cell: column 57 is bytes 112 and 113. put drops
// columns outside 1 to 80, so text may run past the row's end.
struct Row {
  uint8_t* cells;
  void put(int col, uint8_t ch, uint8_t attr) {
    if (col < 1 || col > kStatusColumns) return;
    cells[(col - 1) * 2] = ch;
    cells[(col - 1) * 2 + 1] = attr;
  }
  void text(int col, const char* s, uint8_t attr = kRowAttr) {
    for (; *s; ++s, ++col) put(col, static_cast<uint8_t>(*s), attr);
  }
};

}  // namespace

void lay_out_status(const StatusState& s, uint8_t cells[kStatusColumns * 2], const char* look) {
  Row row{cells};
  for (int col = 1; col <= kStatusColumns; ++col) row.put(col, ' ', kRowAttr);
  row.text(kModeCol, s.mode);
  row.text(kSampleCol, "Abc", s.attribute);
  for (int c = 0; c < 16; ++c) row.put(kSwatchCol + c, kFullBlock, static_cast<uint8_t>(c | (kRowAttr & 0x70)));
  // Blink: the mark blinks while it is on.
  row.put(kBlinkCol, 'B', (s.attribute & 0x80) ? 0xF0 : 0x78);
  // Without bit 7 the brush shows the current colours but doesn't blink.
  row.put(kBrushCol, s.brush, static_cast<uint8_t>(s.attribute & 0x7F));
  char number[8];
  std::snprintf(number, sizeof number, "%2d", s.glyph_set);
  row.text(kSetCol, number);
  row.put(kSetCol + 2, ':', kRowAttr);
  for (int g = 0; g < kStatusGlyphs; ++g) row.put(kGlyphCol + g, s.glyphs[g], 0x0F);
  if (s.mode_glyph != 0) row.put(kModeGlyphCol, s.mode_glyph, kRowAttr);
  row.put(kSizeCol, static_cast<uint8_t>('0' + s.brush_size), kRowAttr);
  row.put(kMirrorCol, s.mirror_glyph, kRowAttr);
  char place[16];
  std::snprintf(place, sizeof place, "%d,%d", s.col, s.row);
  // The blanks give all five cells the place's attribute, since a place like 3,7 covers only
  // three.
  row.text(kPlaceCol, "     ", s.place_attribute);
  row.text(kPlaceCol, place, s.place_attribute);
  // The name's end matters most: a long one loses its start.
  char shown[kStatusNameRoom + 8];
  std::snprintf(shown, sizeof shown, "%s%s", s.name, s.changed ? " *" : "");
  // 24 cells, columns 57 to 80. A look of 3 letters takes 78 to 80 and a blank before it, leaving
  // the name 20.
  int room = kStatusColumns - kNameCol + 1;
  if (look && *look) {
    const int look_length = static_cast<int>(std::strlen(look));
    room -= look_length + 1;
    row.text(kStatusColumns - look_length + 1, look);
  }
  int length = static_cast<int>(std::strlen(shown));
  if (length > room) {
    row.text(kNameCol, "...");
    // With 24 cells and 30 characters, the dots take columns 57 to 59 and the last 21 characters,
    // from offset 9, fill 60 to 80.
    row.text(kNameCol + 3, shown + length - (room - 3));
  } else {
    row.text(kNameCol, shown);
  }
}

StatusTarget status_target(int col) {
  using Kind = StatusTarget::Kind;
  if (col >= kSwatchCol && col < kSwatchCol + 16) return {Kind::Swatch, col - kSwatchCol};
  if (col == kBlinkCol) return {Kind::Blink, 0};
  if (col == kBrushCol) return {Kind::Brush, 0};
  if (col >= kGlyphCol && col < kGlyphCol + kStatusGlyphs) return {Kind::Glyph, col - kGlyphCol};
  // A column of no clickable part gives Nothing.
  return {};
}

}  // namespace pc
