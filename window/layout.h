// Where the picture and the status strip under it sit in the window: a
// whole scale, centred on black, and which cell a window pixel lands on,
// through the aspect's stretch.
#pragma once

#include "vga/looks.h"

namespace window {

// The window's picture at scale 1: VGA text mode's 720x400.
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 400;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kMaxScale = 16;
// The status strip: one row of cells under the picture, at its width.
constexpr int kStripHeight = kCellHeight;

// The picture at scale 1 in a look and an aspect: as drawn (its rows of
// cells, the quit row too) and as shown (rows repeated for a 4:3 display).
struct Frame {
  int width = kPictureWidth;
  int height = kPictureHeight;         // as shown
  int raster_height = kPictureHeight;  // as drawn
  int cell_width = kCellWidth;
};
Frame frame_of(const vga::Look& look, vga::Aspect aspect);

// The height of the picture with the strip (when shown) at scale 1.
constexpr int shown_height(bool strip, const Frame& frame = Frame{}) {
  return frame.height + (strip ? kStripHeight : 0);
}

// The largest whole scale at which the picture (and the strip) fits
// room_width x room_height, at least 1 and at most kMaxScale.
int fitting_scale(int room_width, int room_height, bool strip, const Frame& frame = Frame{});

// The picture's top-left pixel in the window and its scale; the strip, when
// shown, right under it. A window smaller than both shows their top-left
// part.
struct Placement {
  int x = 0, y = 0, scale = 1;
  bool strip = false;
  Frame frame;
  int width() const { return frame.width * scale; }
  int height() const { return frame.height * scale; }
  int strip_y() const { return y + height(); }
  int shown_height() const { return window::shown_height(strip, frame) * scale; }
  // The drawn pixel row (from the picture's top) that shown row `offset` repeats.
  int raster_row(int offset) const {
    return vga::unstretched_row(offset, frame.raster_height * scale, height());
  }
};
Placement place_picture(int window_width, int window_height, bool strip, const Frame& frame = Frame{});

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
