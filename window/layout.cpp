/*
 * Fits the picture to the window, then maps window pixels back to text cells. The Placement from
 * place_picture carries scale and corner to over_picture and cell_under.
 */
#include "window/layout.h"

#include <algorithm>

namespace window {

int fitting_scale(int room_width, int room_height) {
  int scale = std::min(room_width / kPictureWidth, room_height / kPictureHeight);
  // A room under 720x400 divides to 0, raised to 1 here.
  return std::clamp(scale, 1, kMaxScale);
}

Placement place_picture(int window_width, int window_height) {
  Placement p;
  p.scale = fitting_scale(window_width, window_height);
  p.x = std::max(0, (window_width - p.width()) / 2);
  p.y = std::max(0, (window_height - p.height()) / 2);
  return p;
}

bool over_picture(const Placement& p, int x, int y) {
  return x >= p.x && y >= p.y && x < p.x + p.width() && y < p.y + p.height();
}

void cell_under(const Placement& p, int x, int y, int& col, int& row) {
  // Floor division: a pixel left of or above the picture is before cell 1.
  auto cell = [](int offset, int size) { return offset < 0 ? -1 : offset / size; };
  // At scale 2 a cell is 18 pixels wide: offset 40 gives 40 / 18 = 2, so column 3.
  col = std::clamp(cell(x - p.x, kCellWidth * p.scale) + 1, 1, 80);
  row = std::clamp(cell(y - p.y, kCellHeight * p.scale) + 1, 1, 25);
}

}  // namespace window
