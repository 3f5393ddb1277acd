// Fill mode: a click floods the region around the clicked cell with the
// brush in the paint attribute.
#pragma once

#include "modes/mouse_mode.h"

void fill_click();
// The 4-connected cells alike in character and attribute to the one at
// (col, row) become ch in attr; nothing happens when that cell is already
// ch in attr or lies off the screen. With the mirror on, so do the regions
// at the cell's images, in the turned glyph.
void flood_fill(int col, int row, int ch, int attr);

extern const MouseMode kFillMode;
