#include "modes/line_mode.h"

#include <cstdlib>

#include "modes/modes_state.h"
#include "modes/rubber_band.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

namespace {

// Every cell from one end to the other, one a column or a row along the
// longer axis, so the line has no gaps; written straight, no shade rule.
void draw_line(const Corner& from, const Corner& to) {
  int attr = paint_attribute();
  int dx = std::abs(to.col - from.col), dy = -std::abs(to.row - from.row);
  int step_col = from.col < to.col ? 1 : -1, step_row = from.row < to.row ? 1 : -1;
  int error = dx + dy;
  Corner at = from;
  for (;;) {
    put_cell(at.col, at.row, modes_state.brush_character, attr);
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

}  // namespace

void line_drag() {
  Corner end;
  drag({.draw = draw_line, .keys = DragKeys::KeyWords}, pointer_corner(), end);
}

const MouseMode kLineMode{.mode = EditMode::Line, .name = "LINE", .press = line_drag};
