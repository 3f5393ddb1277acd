// Video memory: the 2000 cells of the text screen in the ENDOOM layout, and
// the hardware cursor. This is the document; there is no other copy.
#pragma once
#include <cstdint>

namespace pc {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCells = kColumns * kRows;
constexpr int kVideoBytes = kCells * 2;

// A rectangle of cells, 1-based and inclusive.
struct ScreenRect {
  int left, top, right, bottom;
};
constexpr ScreenRect kWholeScreen{1, 1, kColumns, kRows};

// The cell's place among the 2000, row-major from the top-left (its bytes
// start at twice this). Column 0 and column 81 reach into the neighbouring
// row, as the screen's own arithmetic does.
constexpr int cell_index(int col, int row) { return (row - 1) * kColumns + (col - 1); }

struct Video {
  uint8_t bytes[kVideoBytes];  // character, attribute, character, ...
  int cursor_col;              // 1-based screen position
  int cursor_row;
  bool cursor_visible;         // shape Normal (underline) or None
};

extern Video video;

// Blanks in attribute 7, cursor at the top-left, shown: a freshly booted screen.
void reset_video();

}  // namespace pc
