#include "window/layout.h"

#include <algorithm>

namespace window {
namespace {

// Floor division: a pixel left of or above the picture is before cell 1.
int cell(int offset, int size) { return offset < 0 ? -1 : offset / size; }

}  // namespace

int fitting_scale(int room_width, int room_height, bool strip) {
  int scale = std::min(room_width / kPictureWidth, room_height / shown_height(strip));
  return std::clamp(scale, 1, kMaxScale);
}

Placement place_picture(int window_width, int window_height, bool strip) {
  Placement p;
  p.strip = strip;
  p.scale = fitting_scale(window_width, window_height, strip);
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

void cell_under(const Placement& p, int x, int y, int& col, int& row) {
  col = strip_column(p, x);
  row = std::clamp(cell(y - p.y, kCellHeight * p.scale) + 1, 1, 25);
}

int unit_row_under(const Placement& p, int y) {
  const int height = kCellHeight * p.scale, offset = y - p.y;
  if (offset < 0 || offset >= height * 25) return 0;
  return offset % height * 8 / height;
}

int strip_column(const Placement& p, int x) { return std::clamp(cell(x - p.x, kCellWidth * p.scale) + 1, 1, 80); }

}  // namespace window
