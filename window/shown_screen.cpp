/*
 * Finds the cells to redraw by comparing the wanted screen with the one last accepted, and gives
 * each row one span from first to last change. update then stores the wanted screen, so the caller
 * must draw the spans it gets or the window falls behind.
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

void RowSpan::add(int column) {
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
      // Testing the cursor in both pictures marks the cell it left as well as the one it entered.
      bool changed = !known_ || wanted.bytes[at] != shown_.bytes[at] || wanted.bytes[at + 1] != shown_.bytes[at + 1] ||
                     (phase_turned && (wanted.bytes[at + 1] & 0x80)) ||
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

}  // namespace window
