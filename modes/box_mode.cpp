#include "modes/box_mode.h"

#include "console/console.h"
#include "modes/mirror_pen.h"
#include "modes/modes_state.h"
#include "modes/rubber_band.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/screen_image.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

namespace {

// The brush in the paint attribute. A paint attribute of 0 shades the box,
// whatever the brush, as it always has; a mirrored box shades in every copy
// or in none.
void paint_box(const Corner& a, const Corner& b) {
  int attr = paint_attribute();
  int ch = attr == 0 ? ' ' : modes_state.brush_character;
  const bool shade = fill_shades(ch, attr);
  const pc::ScreenRect r = spanned(a, b);
  MirrorPen pen;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      if (shade) {
        pen.shade(col, row);
      } else {
        pen.put(col, row, ch, attr);
      }
    }
  }
}

}  // namespace

// Keys are read one character a pass, as boxes always have.
void box_drag() {
  Corner end;
  drag({.draw = paint_box, .keys = DragKeys::Characters}, pointer_corner(), end);
}

const MouseMode kBoxMode{.mode = EditMode::Box, .name = "BOX", .press = box_drag};
