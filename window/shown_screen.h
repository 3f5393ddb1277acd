// What the window shows, cell by cell, so that a frame draws only the cells
// whose picture changed: new bytes, a blink phase turned on a blinking
// cell, the cursor moved, shown or hidden.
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

}  // namespace window
