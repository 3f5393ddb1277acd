#include "modes/drawing_mode.h"

#include "console/console.h"
#include "modes/brush_square.h"
#include "modes/line_cells.h"
#include "modes/mirror_pen.h"
#include "modes/modes_state.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

namespace {

// The brush's square around the cell, clipped at the screen's edges.
void paint_square(MirrorPen& pen, const Corner& at, int attr) {
  for_each_in_brush(at, [attr, &pen](const Corner& cell) {
    pen.put(cell.col, cell.row, modes_state.brush_character, attr);
  });
}

}  // namespace

// The brush, written straight, so black on black paints too; keys wait
// for the mode loop. Every cell on the line from one reading of the pointer
// to the next is painted, so a fast stroke leaves no gaps.
void draw_drag() {
  mouse_hide();
  set_cursor_shape(CursorShape::None);
  Corner last = kNoCorner;
  MirrorPen pen;
  while (mouse_held(Button::Either)) {
    Corner now{1, 1};
    mouse_cell(now.col, now.row);
    int attr = paint_attribute();
    auto paint = [attr, &pen](const Corner& at) { paint_square(pen, at, attr); };
    if (last == kNoCorner) {
      paint(now);
    } else {
      for_each_line_cell(last, now, paint);
    }
    if (now == last) pc::idle();
    last = now;
  }
  mouse_show();
}

const MouseMode kDrawingMode{.mode = EditMode::Drawing, .name = "DRAW", .press = draw_drag, .brush_sized = true};
