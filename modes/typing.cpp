/*
 * Writes one character with the pointer hidden, so the pointer's inverted colours don't pass for
 * the cell's own.
 */
#include "modes/typing.h"

#include "mouse/mouse.h"
#include "screen/screen_image.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

void type_at(int16_t& col, int16_t row, int ch) {
  mouse_hide();
  put_cell(col, row, ch, typing_attribute(cell_at(col, row).attr));
  mouse_show();
  ++col;
}
