// What the window shows, cell by cell, so that a frame draws only the cells
// whose picture changed: new bytes, a blink phase turned on a blinking
// cell, the cursor moved, shown or hidden; the same for the status strip.
#pragma once
#include <cstdint>

#include "vga/text_raster.h"

namespace window {

struct ScreenPicture {
  uint8_t bytes[vga::kTextScreenBytes] = {};
  bool blink_visible = true;
  bool cursor_shown = false;  // shape Normal and its phase on
  int cursor_column = 0, cursor_row = 0;  // 0-based
};

// The cells of one row to draw again, first to last (inclusive); none when
// first > last.
struct RowSpan {
  int first = vga::kTextColumns, last = -1;
  bool empty() const { return first > last; }
  void add(int column);
};

// Whether a cell (character, attribute) shows differently from how it was
// shown.
bool cell_changed(const uint8_t* wanted, const uint8_t* shown, bool phase_turned);

class ShownScreen {
 public:
  // Nothing is known to be on the window: the next frame draws every cell.
  void forget() { known_ = false; }
  // The rows to draw so that the window shows `wanted`, which is then taken
  // as shown. Returns whether any cell changed.
  bool update(const ScreenPicture& wanted, RowSpan spans[vga::kTextRows]);

 private:
  ScreenPicture shown_;
  bool known_ = false;
};

// The strip's 80 cells, a character and an attribute each, and the blink
// phase they were drawn in; the cursor is never there.
class ShownStrip {
 public:
  void forget() { known_ = false; }
  // The cells to draw so that the strip shows `cells` in this phase.
  RowSpan update(const uint8_t cells[vga::kTextColumns * 2], bool blink_visible);

 private:
  uint8_t shown_[vga::kTextColumns * 2] = {};
  bool blink_visible_ = true;
  bool known_ = false;
};

}  // namespace window
