#include "modes/drawing_mode.h"

#include "console/console.h"
#include "modes/modes_state.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

// The brush, written straight, so black on black paints too; keys wait
// for the mode loop.
void draw_drag() {
  mouse_hide();
  set_cursor_shape(CursorShape::None);
  int last_col = -1, last_row = -1;
  while (mouse_held(Button::Either)) {
    int col = 1, row = 1;
    mouse_cell(col, row);
    put_cell(col, row, modes_state.brush_character, paint_attribute());
    if (col == last_col && row == last_row) {
      pc::idle();
    }
    last_col = col;
    last_row = row;
  }
  mouse_show();
}

const MouseMode kDrawingMode{.mode = EditMode::Drawing, .name = "DRAW", .press = draw_drag};
