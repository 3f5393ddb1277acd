/*
 * Works out where mirrored copies of a cell or rectangle fall, and writes a drawing together with
 * those copies. The pen marks each original cell it writes and skips marked cells when it writes
 * images. Its marks last as long as the pen, so one pen has to serve exactly one drawing.
 */
#include "modes/mirror_pen.h"

#include "modes/mirror_glyphs.h"
#include "screen/cell_operations.h"

void step_mirror() {
  Mirror& m = modes_state.mirror;
  m = m == Mirror::Off ? Mirror::LeftRight : m == Mirror::LeftRight ? Mirror::TopBottom : m == Mirror::TopBottom ? Mirror::Both : Mirror::Off;
}

uint8_t mirror_glyph(Mirror mirror) {
  switch (mirror) {
    case Mirror::Off:
      return ' ';
    case Mirror::LeftRight:
      return 0x1D;  // ↔
    case Mirror::TopBottom:
      return 0x12;  // ↕
    case Mirror::Both:
      break;
  }
  return '+';
}

const char* mirror_name(Mirror mirror) {
  switch (mirror) {
    case Mirror::Off:
      return "";
    case Mirror::LeftRight:
      return "mirror left-right";
    case Mirror::TopBottom:
      return "mirror top-bottom";
    case Mirror::Both:
      break;
  }
  return "mirror both";
}

// Places are 1-based, hence the +1: on 80 columns, column 1 goes to 80 and column 80 to 1.
int mirror_images(const Corner& at, Mirror mirror, int columns, int rows, MirrorImage out[3]) {
  const Corner across{columns + 1 - at.col, at.row}, down{at.col, rows + 1 - at.row};
  switch (mirror) {
    case Mirror::Off:
      return 0;
    case Mirror::LeftRight:
      out[0] = {across, true, false};
      return 1;
    case Mirror::TopBottom:
      out[0] = {down, false, true};
      return 1;
    case Mirror::Both:
      break;
  }
  out[0] = {across, true, false};
  out[1] = {down, false, true};
  out[2] = {{across.col, down.row}, true, true};
  return 3;
}

int mirror_rects(const pc::ScreenRect& rect, Mirror mirror, pc::ScreenRect out[3]) {
  MirrorImage corners[3], far_corners[3];
  int n = mirror_images({rect.left, rect.top}, mirror, pc::kColumns, pc::kRows, corners);
  mirror_images({rect.right, rect.bottom}, mirror, pc::kColumns, pc::kRows, far_corners);
  // Mirroring swaps the sides, so the corners are put in order again: columns 10 to 20 become 71
  // and 61, spanned as 61 to 71.
  for (int i = 0; i < n; ++i) out[i] = spanned(corners[i].at, far_corners[i].at);
  return n;
}

uint8_t turned(uint8_t ch, bool left_right, bool top_bottom) {
  if (left_right) ch = mirrored_left_right(ch);
  if (top_bottom) ch = mirrored_top_bottom(ch);
  return ch;
}

MirrorPen::MirrorPen() : mirror_(modes_state.mirror) {}

bool MirrorPen::on_screen(int col, int row) {
  return col >= 1 && col <= pc::kColumns && row >= 1 && row <= pc::kRows;
}

int MirrorPen::images_of(int col, int row, MirrorImage out[3]) const {
  return mirror_images({col, row}, mirror_, pc::kColumns, pc::kRows, out);
}

// Knows only the originals written so far. An image laid down earlier is simply overwritten when
// the drawing itself reaches that cell, so the original wins in either order.
bool MirrorPen::ours(const Corner& at) const { return original_[static_cast<size_t>(pc::cell_index(at.col, at.row))]; }

void MirrorPen::write_original(int col, int row, int ch, int attr) {
  put_cell(col, row, ch, attr);
  // With the mirror off there are no images to hold back, so no marks are needed.
  if (mirror_ != Mirror::Off) original_.set(static_cast<size_t>(pc::cell_index(col, row)));
}

void MirrorPen::put_cell_at(const Corner& at, int ch, int attr) { put_cell(at.col, at.row, ch, attr); }

void MirrorPen::put(int col, int row, int ch, int attr) {
  put_where(col, row, ch, attr, [](int, int) { return true; });
}

void MirrorPen::shade(int col, int row) {
  if (!on_screen(col, row)) return;
  write_original(col, row, cell_at(col, row).ch, 7);
  MirrorImage images[3];
  for (int i = 0, n = images_of(col, row, images); i < n; ++i) {
    const Corner& at = images[i].at;
    // The image cell's own character is read and written back, so it is not turned; only its
    // attribute changes.
    if (!ours(at)) put_cell_at(at, cell_at(at.col, at.row).ch, 7);
  }
}
