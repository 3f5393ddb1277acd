// Mirror drawing. While the mirror is on, what a mouse mode writes is
// written again at its images: column c at 81 - c, row r at 26 - r, or
// both (four copies), each image's glyph turned with the picture. Within
// one drawing the original's own cells win: no image is written over them.
#pragma once
#include <bitset>
#include <cstdint>

#include "modes/modes_state.h"
#include "modes/rubber_band.h"
#include "pc/video.h"

// Off, left-right, top-bottom, both, off.
void step_mirror();
// As the status row shows it: blank, a left-right or an up-down arrow, or +.
uint8_t mirror_glyph(Mirror mirror);
// As a terminal's title names it; empty when off.
const char* mirror_name(Mirror mirror);

struct MirrorImage {
  Corner at;
  bool left_right, top_bottom;  // how it is turned
};
// The images of a place on a grid of columns x rows (cells or dots): none
// when the mirror is off, three when both.
int mirror_images(const Corner& at, Mirror mirror, int columns, int rows, MirrorImage out[3]);
// The images of a rectangle of cells.
int mirror_rects(const pc::ScreenRect& rect, Mirror mirror, pc::ScreenRect out[3]);
// A glyph as the image turned this way shows it.
uint8_t turned(uint8_t ch, bool left_right, bool top_bottom);

// One drawing's writes, each also at its images. The mirror is read when
// the pen is made, so one drawing keeps one mirror.
class MirrorPen {
 public:
  MirrorPen();
  void put(int col, int row, int ch, int attr);
  // Where writes(col, row) says so, at the original and at each image: a
  // stamp under the picture asks the document at each place.
  template <typename Where>
  void put_where(int col, int row, int ch, int attr, Where&& writes) {
    if (!on_screen(col, row)) return;
    if (writes(col, row)) write_original(col, row, ch, attr);
    MirrorImage images[3];
    for (int i = 0, n = images_of(col, row, images); i < n; ++i) {
      const Corner& at = images[i].at;
      if (!ours(at) && writes(at.col, at.row))
        put_cell_at(at, turned(static_cast<uint8_t>(ch), images[i].left_right, images[i].top_bottom), attr);
    }
  }
  // Shades the cell and its images: each keeps its own character.
  void shade(int col, int row);

 private:
  static bool on_screen(int col, int row);
  int images_of(int col, int row, MirrorImage out[3]) const;
  bool ours(const Corner& at) const;
  void write_original(int col, int row, int ch, int attr);
  static void put_cell_at(const Corner& at, int ch, int attr);

  Mirror mirror_;
  std::bitset<pc::kCells> original_;
};
