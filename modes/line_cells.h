// The cells of a straight line: every cell from one end to the other, one
// a column or a row along the longer axis, so the line has no gaps. Line
// mode's lines and the joined strokes of drawing mode take the same cells.
#pragma once
#include <cstdlib>

#include "modes/rubber_band.h"

template <typename Visit>
void for_each_line_cell(const Corner& from, const Corner& to, Visit&& visit) {
  int dx = std::abs(to.col - from.col), dy = -std::abs(to.row - from.row);
  int step_col = from.col < to.col ? 1 : -1, step_row = from.row < to.row ? 1 : -1;
  int error = dx + dy;
  Corner at = from;
  for (;;) {
    visit(at);
    if (at == to) return;
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.col += step_col;
    }
    if (twice <= dx) {
      error += dx;
      at.row += step_row;
    }
  }
}
