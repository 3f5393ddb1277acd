/*
 * Draws single cells, filled rectangles and box frames straight into the video bytes, two per
 * cell, character then attribute. Fills and frames both write through put_cell, which drops a
 * position whose index is off the screen. Their corners may come in either order, as they are
 * sorted first.
 */
#include "screen/cell_operations.h"

#include <utility>

#include "mouse/mouse.h"
#include "pc/video.h"
#include "screen/colours.h"

namespace {

bool on_screen(int index) { return index >= 0 && index < pc::kCells; }

void order(int& low, int& high) {
  if (low > high) std::swap(low, high);
}

}  // namespace

void put_cell(int col, int row, int ch, int attr) {
  int index = pc::cell_index(col, row);
  // Only the linear index is checked: column 81 of row 1 gives 80, the first cell of row 2.
  if (!on_screen(index)) return;
  pc::video.bytes[index * 2] = static_cast<uint8_t>(ch);
  pc::video.bytes[index * 2 + 1] = static_cast<uint8_t>(attr & 0xFF);
}

Cell cell_at(int col, int row) {
  int index = pc::cell_index(col, row);
  if (!on_screen(index)) return {' ', 7};
  return {pc::video.bytes[index * 2], pc::video.bytes[index * 2 + 1]};
}

// A shading call never asks the mouse, so the right button's press stays
// for whoever asks next.
bool fill_shades(int ch, int attr) { return (ch == ' ' && attr == 0) || mouse_pressed_since(Button::Right); }

void fill_rect(int left, int top, int right, int bottom, int ch, int attr) {
  // Decided once, before any cell changes.
  bool shade = fill_shades(ch, attr);
  order(left, right);
  order(top, bottom);
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      if (shade) {
        put_cell(col, row, cell_at(col, row).ch, 7);
      } else {
        put_cell(col, row, ch, attr);
      }
    }
  }
}

void draw_frame(int left, int top, int right, int bottom, int attr) {
  order(left, right);
  order(top, bottom);
  // The edges stop short of the corners, so a frame one or two columns wide has no horizontal run.
  for (int col = left + 1; col <= right - 1; ++col) {
    put_cell(col, top, 0xC4, attr);
    put_cell(col, bottom, 0xC4, attr);
  }
  for (int row = top + 1; row <= bottom - 1; ++row) {
    put_cell(left, row, 0xB3, attr);
    put_cell(right, row, 0xB3, attr);
  }
  put_cell(left, top, 0xDA, attr);
  put_cell(right, top, 0xBF, attr);
  put_cell(right, bottom, 0xD9, attr);
  put_cell(left, bottom, 0xC0, attr);
}

void clear_canvas() {
  const pc::ScreenRect& all = pc::kWholeScreen;
  // The foreground goes in alone as the attribute, so current_background plays no part.
  fill_rect(all.left, all.top, all.right, all.bottom, ' ', current_foreground);
}
