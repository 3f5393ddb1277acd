/*
 * Draws a straight line of the brush character by handing draw_line to the shared drag, which
 * calls it afresh as the pointer moves and puts back the cells under the line before.
 */
#include "modes/line_mode.h"

#include "modes/mirror_pen.h"
#include "modes/modes_state.h"
#include "modes/line_cells.h"
#include "modes/rubber_band.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

namespace {

// Written straight, no shade rule.
void draw_line(const Corner& from, const Corner& to) {
  int attr = paint_attribute();
  // Each redraw needs its own pen, or cells of an earlier line would still count as original and
  // block images.
  MirrorPen pen;
  for_each_line_cell(from, to, [attr, &pen](const Corner& at) {
    pen.put(at.col, at.row, modes_state.brush_character, attr);
  });
}

}  // namespace

void line_drag() {
  Corner end;
  drag({.draw = draw_line, .keys = DragKeys::KeyWords}, pointer_corner(), end);
}

const MouseMode kLineMode{.mode = EditMode::Line, .name = "LINE", .press = line_drag};
