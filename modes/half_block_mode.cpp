#include "modes/half_block_mode.h"

#include <bitset>

#include "console/console.h"
#include "console/keys.h"
#include "modes/brush_square.h"
#include "modes/line_cells.h"
#include "modes/mirror_pen.h"
#include "modes/modes_state.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

namespace {

constexpr uint8_t kUpperHalf = 0xDF, kLowerHalf = 0xDC, kFullBlock = 0xDB;
constexpr int kDotRows = pc::kRows * 2;

bool dark(int colour) { return colour < 8; }

// Paints one dot (column 1-80, dot row 1-50) in the colour; false when
// two bright dots met and one was made dark.
bool paint_dot(int col, int dot_row, int colour) {
  if (col < 1 || col > pc::kColumns || dot_row < 1 || dot_row > kDotRows) return true;
  int row = (dot_row + 1) / 2;
  bool upper = dot_row % 2 == 1;
  Cell cell = cell_at(col, row);
  Dots dots = dots_of(cell.ch, cell.attr);
  (upper ? dots.upper : dots.lower) = colour;
  bool conflict = false;
  DotCell out = cell_of(dots, upper, conflict);
  if (out.ch != cell.ch || out.attr != cell.attr) put_cell(col, row, out.ch, out.attr);
  return !conflict;
}

// One stroke's dots: each painted dot and its mirror images, the original's
// own dots kept from its images. A mirrored dot is painted by the dot
// rules, so no glyph is turned.
class DotPen {
 public:
  explicit DotPen(int colour) : colour_(colour), mirror_(modes_state.mirror) {}

  // The brush's square of dots around one, as drawing mode's square of
  // cells; false when two bright dots met.
  bool paint_square(const Corner& dot) {
    bool clean = true;
    for_each_in_brush(dot, [&](const Corner& d) { clean = paint(d) && clean; });
    return clean;
  }

 private:
  bool paint(const Corner& dot) {
    if (dot.col < 1 || dot.col > pc::kColumns || dot.row < 1 || dot.row > kDotRows) return true;
    bool clean = paint_dot(dot.col, dot.row, colour_);
    if (mirror_ == Mirror::Off) return clean;
    original_.set(index(dot));
    MirrorImage images[3];
    for (int i = 0, n = mirror_images(dot, mirror_, pc::kColumns, kDotRows, images); i < n; ++i) {
      if (!original_[index(images[i].at)]) clean = paint_dot(images[i].at.col, images[i].at.row, colour_) && clean;
    }
    return clean;
  }
  static size_t index(const Corner& dot) { return static_cast<size_t>((dot.row - 1) * pc::kColumns + dot.col - 1); }

  int colour_;
  Mirror mirror_;
  std::bitset<pc::kColumns * kDotRows> original_;
};

// The dot under the pointer: where the host gives the place within the
// cell, the half it is in; elsewhere the dot row Tab chose.
Corner pointer_dot() {
  Corner cell{1, 1};
  mouse_cell(cell.col, cell.row);
  bool lower = modes_state.lower_dots;
  if (pc::host().fine_pointer()) {
    int x = 0, y = 0;
    mouse_units(x, y);
    lower = y % 8 >= 4;
  }
  return {cell.col, cell.row * 2 - (lower ? 0 : 1)};
}

// Tab: the other dot row of the pointer's cell, where the pointer gives
// only the cell; where it gives the dot, Tab does nothing.
bool half_block_key(uint16_t key) {
  if ((key & 0xFF) != kCharTab) return false;
  if (!pc::host().fine_pointer()) modes_state.lower_dots = !modes_state.lower_dots;
  return true;
}

// The place within the cell is wanted only in this mode.
void enter_half_block() { pc::host().want_fine_pointer(true); }
void leave_half_block() { pc::host().want_fine_pointer(false); }

uint8_t dot_row_glyph() {
  if (pc::host().fine_pointer()) return 0;
  return modes_state.lower_dots ? kLowerHalf : kUpperHalf;
}

}  // namespace

Dots dots_of(uint8_t ch, uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  switch (ch) {
    case kUpperHalf:
      return {fg, bg};
    case kLowerHalf:
      return {bg, fg};
    case kFullBlock:
      return {fg, fg};
    default:
      // A blank, or a glyph painting a dot gives up.
      return {bg, bg};
  }
}

DotCell cell_of(Dots dots, bool painted_upper, bool& conflict) {
  conflict = false;
  if (!dark(dots.upper) && !dark(dots.lower) && dots.upper != dots.lower) {
    conflict = true;
    (painted_upper ? dots.lower : dots.upper) -= 8;
  }
  if (dots.upper == dots.lower) {
    int c = dots.upper;
    if (dark(c)) return {' ', static_cast<uint8_t>(c << 4)};
    return {kFullBlock, static_cast<uint8_t>(c)};
  }
  if (dark(dots.lower)) return {kUpperHalf, static_cast<uint8_t>(dots.upper | dots.lower << 4)};
  return {kLowerHalf, static_cast<uint8_t>(dots.lower | dots.upper << 4)};
}

// One stroke: every dot on the line between two readings of the pointer,
// the brush's square around each. The bell rings once a stroke when two
// bright dots meet.
void half_block_drag() {
  set_cursor_shape(CursorShape::None);
  const int colour = mouse_held(Button::Left) ? (current_foreground & 0x0F) : current_background;
  bool rang = false;
  Corner last = kNoCorner;
  DotPen pen(colour);
  mouse_hide();
  while (mouse_held(Button::Either)) {
    Corner now = pointer_dot();
    bool clean = true;
    auto paint = [&](const Corner& dot) { clean = pen.paint_square(dot) && clean; };
    if (last == kNoCorner) {
      paint(now);
    } else {
      for_each_line_cell(last, now, paint);
    }
    if (!clean && !rang) {
      rang = true;
      bell();
    }
    if (now == last) pc::idle();
    last = now;
  }
  mouse_show();
}

const MouseMode kHalfBlockMode{.mode = EditMode::HalfBlock,
                               .name = "HALF",
                               .press = half_block_drag,
                               .own_key = half_block_key,
                               .enter = enter_half_block,
                               .leave = leave_half_block,
                               .setting_glyph = dot_row_glyph,
                               .brush_sized = true};
