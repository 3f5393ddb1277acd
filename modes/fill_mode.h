// Fill mode: a click floods the region around the clicked cell with the
// brush in the paint attribute.
#pragma once

#include "modes/mouse_mode.h"

void fill_click();
// The 4-connected cells alike in character and attribute to the one at
// (col, row) become ch in attr; nothing happens when that cell is already
// ch in attr or lies off the screen.
void flood_fill(int col, int row, int ch, int attr);
// The same with the mirror: the regions at the click and at its images.
void mirrored_fill(int col, int row, int ch, int attr);

extern const MouseMode kFillMode;
