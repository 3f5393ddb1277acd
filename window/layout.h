// Where the picture sits in the window: a whole scale, centred on black,
// and which cell a window pixel lands on.
#pragma once

namespace window {

// The window's picture at scale 1: VGA text mode's 720x400.
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 400;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kMaxScale = 16;

// The largest whole scale at which the picture fits room_width x
// room_height, at least 1 and at most kMaxScale.
int fitting_scale(int room_width, int room_height);

// The picture's top-left pixel in the window and its scale. A window smaller
// than the picture shows its top-left part.
struct Placement {
  int x = 0, y = 0, scale = 1;
  int width() const { return kPictureWidth * scale; }
  int height() const { return kPictureHeight * scale; }
};
Placement place_picture(int window_width, int window_height);

bool over_picture(const Placement& p, int x, int y);
// The cell (1-based) under window pixel (x, y); outside the picture, the
// nearest edge cell.
void cell_under(const Placement& p, int x, int y, int& col, int& row);

}  // namespace window
