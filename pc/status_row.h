// The status row: one row of the editor's state that the host draws
// outside the document (under it in a terminal of 26 rows or more, in a
// strip under the window's picture), never in video memory, so nothing of
// it is ever saved, copied, undone or put in an emergency copy.
#pragma once
#include <cstdint>

namespace pc {

constexpr int kStatusColumns = 80;
constexpr int kStatusGlyphs = 10;
constexpr int kStatusNameRoom = 160;

// What the program tells the host, before each frame.
struct StatusState {
  char mode[8];            // "TEXT", "BOX", ...
  uint8_t attribute;       // the current colours, blink in bit 7
  uint8_t brush;
  int glyph_set;           // 1-based
  uint8_t glyphs[kStatusGlyphs];
  uint8_t mode_glyph;      // the mode's own setting as a glyph; 0: none
  int brush_size;          // 1-5
  bool brush_sized;        // the mode paints the brush's square
  uint8_t mirror_glyph;    // blank while the mirror is off
  char mirror[24];         // the mirror in words; empty while off
  int col, row;            // the place: the text cursor's cell or the pointer's
  // The place in the colours typing or painting gives there, so that a
  // typed key's frame changes no colour to show it.
  uint8_t place_attribute;
  char name[kStatusNameRoom];  // in the PC's character set, as the windows show it
  bool changed;            // the document differs from what was last loaded or saved
  bool operator==(const StatusState&) const = default;
};

// The row as 80 cells, a character and an attribute each; a host that shows
// the screen in a look names it at the row's right end (the file name gives
// it the room).
void lay_out_status(const StatusState& state, uint8_t cells[kStatusColumns * 2], const char* look = nullptr);

// What a click on a column (1-80) of the status row asks for.
struct StatusTarget {
  enum class Kind { Nothing, Swatch, Blink, Glyph, Brush } kind = Kind::Nothing;
  int index = 0;  // the swatch's colour, the glyph's place in its set
};
StatusTarget status_target(int col);

}  // namespace pc
