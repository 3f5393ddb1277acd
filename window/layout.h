// Where the picture and the status strip under it sit in the window: a
// whole scale, centred on black, and which cell a window pixel lands on.
#pragma once

namespace window {

// The window's picture at scale 1: VGA text mode's 720x400.
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 400;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kMaxScale = 16;
// The status strip: one row of cells under the picture, at its width.
constexpr int kStripHeight = kCellHeight;

// The height of the picture with the strip (when shown) at scale 1.
constexpr int shown_height(bool strip) { return kPictureHeight + (strip ? kStripHeight : 0); }

// The largest whole scale at which the picture (and the strip) fits
// room_width x room_height, at least 1 and at most kMaxScale.
int fitting_scale(int room_width, int room_height, bool strip);

// The picture's top-left pixel in the window and its scale; the strip, when
// shown, right under it. A window smaller than both shows their top-left
// part.
struct Placement {
  int x = 0, y = 0, scale = 1;
  bool strip = false;
  int width() const { return kPictureWidth * scale; }
  int height() const { return kPictureHeight * scale; }
  int strip_y() const { return y + height(); }
  int shown_height() const { return window::shown_height(strip) * scale; }
};
Placement place_picture(int window_width, int window_height, bool strip);

bool over_picture(const Placement& p, int x, int y);
bool over_strip(const Placement& p, int x, int y);
// The cell (1-based) under window pixel (x, y); outside the picture (the
// strip too), the nearest edge cell.
void cell_under(const Placement& p, int x, int y, int& col, int& row);
// The unit row (0-7, the mouse driver's eight to a cell) of pixel row y
// within its cell; 0 outside the picture's rows.
int unit_row_under(const Placement& p, int y);
// The strip's column (1-80) under window pixel column x.
int strip_column(const Placement& p, int x);

}  // namespace window
