#include "modes/box_mode.h"

#include "console/console.h"
#include "modes/brush.h"
#include "modes/drag_cover.h"
#include "modes/rubber_band.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/screen_image.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

namespace {

// The brush in the paint attribute. A paint attribute of 0 shades the box,
// whatever the brush, as it always has.
void paint_box(const Corner& a, const Corner& b) {
  int attr = paint_attribute();
  fill_rect(a.col, a.row, b.col, b.row, attr == 0 ? ' ' : brush_character, attr);
}

}  // namespace

void box_drag() {
  Corner start{1, 1};
  mouse_cell(start.col, start.row);
  Corner current = start;
  Corner previous = kNoCorner;
  ScreenImage under;
  set_cursor_shape(None);
  DragCover cover;

  while (mouse_held(Either)) {
    bool took_key = false;
    if (key_waiting()) {
      took_key = true;
      int ch = read_char();
      // Pasted text is dropped like any other key: it gives no commands.
      if (char_paste_state()) ch = -1;
      if (ch == 3) {
        cycle_background();
        mouse_hide();
        paint_box(start, current);
        mouse_show();
      } else if (ch == 27) {
        mouse_hide();
        put_back(start, previous, under);
        mouse_show();
        return;
      }
    }
    mouse_cell(current.col, current.row);
    if (current == previous) {
      // A held, unmoving button waits for the next move or release.
      if (!took_key) pc::idle();
      continue;
    }
    mouse_hide();
    put_back(start, previous, under);
    save_under(start, current, under);
    paint_box(start, current);
    mouse_show();
    previous = current;
  }
}

const MouseMode kBoxMode{.mode = EditMode::Box, .name = "BOX", .press = box_drag};
