/*
 * Sizes the picture for a look and aspect, places it in the window, and maps window pixels back to
 * cells. place_picture scales the frame that frame_of gives, and the lookups read only the
 * resulting Placement. Cell rows go through raster_y, which undoes the aspect's stretch; columns
 * need only the scale.
 */
#include "window/layout.h"

#include <algorithm>

namespace window {
namespace {

// Floor division: a pixel left of or above the picture is before cell 1.
int cell(int offset, int size) { return offset < 0 ? -1 : offset / size; }

}  // namespace

Frame frame_of(const vga::Look& look, vga::Aspect aspect) {
  Frame f;
  f.width = look.width;
  f.raster_height = look.height;
  f.height = aspect == vga::Aspect::Dos ? vga::four_by_three_height(look.width) : look.height;
  f.cell_width = look.cell_width;
  return f;
}

int fitting_scale(int room_width, int room_height, bool strip, const Frame& frame) {
  // Both divisions round down and the tighter side decides: 1500x1300 with the strip at 720x400
  // gives min(1500/720, 1300/416) = min(2, 3) = 2. Too small a room gives 0, which the clamp
  // raises to 1.
  int scale = std::min(room_width / frame.width, room_height / shown_height(strip, frame));
  return std::clamp(scale, 1, kMaxScale);
}

Placement place_picture(int window_width, int window_height, bool strip, const Frame& frame) {
  Placement p;
  p.strip = strip;
  p.frame = frame;
  p.scale = fitting_scale(window_width, window_height, strip, frame);
  p.x = std::max(0, (window_width - p.width()) / 2);
  p.y = std::max(0, (window_height - p.shown_height()) / 2);
  return p;
}

bool over_picture(const Placement& p, int x, int y) {
  return x >= p.x && y >= p.y && x < p.x + p.width() && y < p.y + p.height();
}

bool over_strip(const Placement& p, int x, int y) {
  return p.strip && x >= p.x && x < p.x + p.width() && y >= p.strip_y() && y < p.strip_y() + kStripHeight * p.scale;
}

// The drawn pixel row under window row y: rows above the picture are
// negative, rows below it past its end.
int raster_y(const Placement& p, int y) {
  const int offset = y - p.y;
  if (offset < 0) return -1;
  // Counting on past the end makes cell_under clamp to row 25 and unit_row_under give 0.
  if (offset >= p.height()) return p.frame.raster_height * p.scale + (offset - p.height());
  return p.raster_row(offset);
}

void cell_under(const Placement& p, int x, int y, int& col, int& row) {
  col = strip_column(p, x);
  row = std::clamp(cell(raster_y(p, y), kCellHeight * p.scale) + 1, 1, 25);
}

int unit_row_under(const Placement& p, int y) {
  const int height = kCellHeight * p.scale, offset = raster_y(p, y);
  if (offset < 0 || offset >= height * 25) return 0;
  // Multiplied before dividing, to keep the fraction: at scale 2 a cell has 32 rows, so drawn row
  // 100 is 4 rows in and gives 4 * 8 / 32 = 1.
  return offset % height * 8 / height;
}

int strip_column(const Placement& p, int x) {
  return std::clamp(cell(x - p.x, p.frame.cell_width * p.scale) + 1, 1, 80);
}

}  // namespace window
