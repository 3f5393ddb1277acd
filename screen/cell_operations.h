// The cell operations on the screen document.
#pragma once
#include "screen/screen_image.h"

// Positions whose linear index (row - 1) * 80 + (col - 1) falls outside the
// screen are neither written nor read (cell_at answers a blank in 7 there).
void put_cell(int col, int row, int ch, int attr);
Cell cell_at(int col, int row);
// A blank in attribute 0, or any fill after a right-button press, shades:
// characters stay, attributes become 7.
void fill_rect(int left, int top, int right, int bottom, int ch, int attr);
// Whether such a fill shades, decided once for the whole fill: a fill
// drawn in several copies asks once and follows the answer in each.
bool fill_shades(int ch, int attr);
void draw_frame(int left, int top, int right, int bottom, int attr);
void clear_canvas();
