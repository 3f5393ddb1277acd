// Half-block mode: the screen as 80 columns by 50 dots, each cell an upper
// and a lower dot, shown by the half blocks ▀ ▄, the full block and the
// blank. Press and drag paint dots: the left button in the foreground, the
// right in the background.
#pragma once
#include <cstdint>

#include "modes/mouse_mode.h"

// A cell's two dots as its glyph and colours show them.
struct Dots {
  int upper, lower;  // colours 0-15
};
Dots dots_of(uint8_t ch, uint8_t attr);

struct DotCell {
  uint8_t ch, attr;
};
// The cell that shows two dots. Two bright colours no attribute shows
// without blink: the dot painted keeps its colour and the other becomes its
// dark twin (conflict says so). Never blinking.
DotCell cell_of(Dots dots, bool painted_upper, bool& conflict);

void half_block_drag();

extern const MouseMode kHalfBlockMode;
