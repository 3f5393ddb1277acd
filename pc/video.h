// Video memory: the 2000 cells of the text screen in the ENDOOM layout, and
// the hardware cursor. This is the document; there is no other copy.
#pragma once
#include <cstdint>

namespace pc {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCells = kColumns * kRows;
constexpr int kVideoBytes = kCells * 2;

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
