#include "modes/box_mode.h"

#include "console/console.h"
#include "modes/modes_state.h"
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
  fill_rect(a.col, a.row, b.col, b.row, attr == 0 ? ' ' : modes_state.brush_character, attr);
}

}  // namespace

// Keys are read one character a pass, as boxes always have.
void box_drag() {
  Corner end;
  drag({.draw = paint_box, .keys = DragKeys::Characters}, pointer_corner(), end);
}

const MouseMode kBoxMode{.mode = EditMode::Box, .name = "BOX", .press = box_drag};
