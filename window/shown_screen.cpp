/*
 * Compares the wanted cells with those last taken as shown and gives the columns to redraw. Each
 * update then records the wanted state as shown, so the caller must draw the spans it gets or call
 * forget.
 */
#include "window/shown_screen.h"

#include <algorithm>

namespace window {
namespace {

constexpr int kColumns = vga::kTextColumns, kRows = vga::kTextRows;

bool cursor_in(const ScreenPicture& p, int column, int row) {
  return p.cursor_shown && p.cursor_column == column && p.cursor_row == row;
}

}  // namespace

bool cell_changed(const uint8_t* wanted, const uint8_t* shown, bool phase_turned) {
  // A turned phase matters only where the attribute's blink bit is set: an unchanged 0x87 is drawn
  // again, an unchanged 0x07 is not.
  return wanted[0] != shown[0] || wanted[1] != shown[1] || (phase_turned && (wanted[1] & 0x80));
}

void RowSpan::add(int column) {
  // A span has no gaps: adding columns 5 and 9 to an empty one gives 5 to 9, unchanged cells
  // between them included.
  first = std::min(first, column);
  last = std::max(last, column);
}

bool ShownScreen::update(const ScreenPicture& wanted, RowSpan spans[vga::kTextRows]) {
  bool any = false;
  const bool phase_turned = wanted.blink_visible != shown_.blink_visible;
  for (int row = 0; row < kRows; ++row) {
    spans[row] = RowSpan{};
    for (int column = 0; column < kColumns; ++column) {
      const int at = (row * kColumns + column) * 2;
      // A cursor that moves changes two cells, the one it left and the one it entered, so the old
      // one is erased too.
      bool changed = !known_ || cell_changed(wanted.bytes + at, shown_.bytes + at, phase_turned) ||
                     cursor_in(wanted, column, row) != cursor_in(shown_, column, row);
      if (changed) {
        spans[row].add(column);
        any = true;
      }
    }
  }
  shown_ = wanted;
  known_ = true;
  return any;
}

RowSpan ShownStrip::update(const uint8_t cells[vga::kTextColumns * 2], bool blink_visible) {
  RowSpan span;
  const bool phase_turned = blink_visible != blink_visible_;
  for (int column = 0; column < kColumns; ++column) {
    if (!known_ || cell_changed(cells + column * 2, shown_ + column * 2, phase_turned)) span.add(column);
  }
  std::copy(cells, cells + kColumns * 2, shown_);
  blink_visible_ = blink_visible;
  known_ = true;
  return span;
}

}  // namespace window
