#include "modes/block_mode.h"

#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "modes/commands.h"
#include "modes/mirror_glyphs.h"
#include "modes/rubber_band.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"
#include "screen/screen_image.h"
#include "ui/window_frame.h"

namespace {

// The lifted block, row by row, and where it came from; width 0 while
// nothing has been lifted.
Cell lifted[pc::kCells];
int width = 0, height = 0;
pc::ScreenRect source{};

bool floating = false;
// The float as drawn now: the frame holds the document under it.
bool shown = false;
Corner shown_at{};
WindowFrame cover;

// The block with its top-left cell at `at`; what falls off the right or
// bottom edge is not written. Pointer hidden.
void write_block(const Corner& at) {
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      int col = at.col + c, row = at.row + r;
      if (col > pc::kColumns || row > pc::kRows) continue;
      const Cell& cell = lifted[r * width + c];
      put_cell(col, row, cell.ch, cell.attr);
    }
  }
}

// The selection shows in inverted colours over the document, which the
// drag keeps as it was: a hang-up meanwhile copies the document.
void show_selection(const Corner& a, const Corner& b) {
  const pc::ScreenRect rect = spanned(a, b);
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int col = rect.left; col <= rect.right; ++col) {
      Cell cell = cell_at(col, row);
      put_cell(col, row, cell.ch, cell.attr ^ 0x77);
    }
  }
}

// From the press's cell to the pointer's while a button is held; Esc
// gives it up, other keys are dropped. False when nothing was selected.
bool select_from(const Corner& start, pc::ScreenRect& selected) {
  Corner end;
  if (!drag({.draw = show_selection, .keys = DragKeys::EscOnly, .stays = false}, start, end)) return false;
  selected = spanned(start, end);
  return true;
}

void lift(const pc::ScreenRect& rect) {
  width = rect.right - rect.left + 1;
  height = rect.bottom - rect.top + 1;
  source = rect;
  mouse_hide();
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) lifted[r * width + c] = cell_at(rect.left + c, rect.top + r);
  }
  mouse_show();
}

// A click is a press released in its own cell; leaving the cell with the
// button down makes it a drag.
bool released_in_place(const Corner& at) {
  while (mouse_held(Button::Either)) {
    Corner now{1, 1};
    mouse_cell(now.col, now.row);
    if (now != at) return false;
    pc::idle();
  }
  return true;
}

}  // namespace

void block_press() {
  set_cursor_shape(CursorShape::None);
  Corner at{1, 1};
  mouse_cell(at.col, at.row);
  if (floating) {
    // The copy stays shown while the button is down, where a click will
    // stamp it: a stamp changes nothing that was not on the screen already.
    follow_pointer();
    bool click = released_in_place(at);
    take_float_off();
    if (click) {
      run_as_step([&at] {
        mouse_hide();
        write_block(at);
        mouse_show();
      });
      put_float_on();
      return;
    }
    floating = false;
  }
  pc::ScreenRect rect;
  if (select_from(at, rect)) {
    lift(rect);
    floating = true;
  }
  put_float_on();
}

bool block_floating() { return floating; }

void take_float_off() {
  if (!shown) return;
  close_frame(cover);
  shown = false;
}

void put_float_on() {
  if (!floating || shown) return;
  mouse_cell(shown_at.col, shown_at.row);
  open_frame(cover);
  write_block(shown_at);
  mouse_show();
  shown = true;
}

void follow_pointer() {
  if (!shown) return;
  Corner now{1, 1};
  mouse_cell(now.col, now.row);
  if (now == shown_at) return;
  put_back_keeping_frame(cover);
  shown_at = now;
  write_block(shown_at);
  mouse_show();
}

void drop_float() {
  take_float_off();
  floating = false;
}

void float_again() {
  if (width > 0) floating = true;
}

void mirror_float_left_right() {
  if (!floating) return;
  for (int r = 0; r < height; ++r) {
    Cell* row = lifted + r * width;
    std::reverse(row, row + width);
    for (int c = 0; c < width; ++c) row[c].ch = mirrored_left_right(row[c].ch);
  }
}

void mirror_float_top_bottom() {
  if (!floating) return;
  for (int r = 0; r < height - 1 - r; ++r) {
    Cell* upper = lifted + r * width;
    std::swap_ranges(upper, upper + width, lifted + (height - 1 - r) * width);
  }
  for (int i = 0; i < width * height; ++i) lifted[i].ch = mirrored_top_bottom(lifted[i].ch);
}

// Written straight: a blank in attribute 0 is black on black, no shade.
void blank_block_source() {
  if (!floating) return;
  int attr = paint_attribute();
  mouse_hide();
  for (int row = source.top; row <= source.bottom; ++row) {
    for (int col = source.left; col <= source.right; ++col) put_cell(col, row, ' ', attr);
  }
  mouse_show();
}

void reset_block_mode() {
  width = height = 0;
  floating = false;
  shown = false;
}

namespace {

// H and V mirror and Esc drops a floating copy; Insert floats the lifted
// block again; Delete blanks the place of a floating copy, as one step.
bool block_key(uint16_t key) {
  switch (key >> 8) {
    case kScanInsert:
      if ((key & 0xFF) != 0) break;
      float_again();
      return true;
    case kScanDelete:
      if ((key & 0xFF) != 0) break;
      run_as_step(blank_block_source);
      return true;
    default:
      break;
  }
  if (!floating) return false;
  switch (key & 0xFF) {
    case 'H':
    case 'h':
      mirror_float_left_right();
      return true;
    case 'V':
    case 'v':
      mirror_float_top_bottom();
      return true;
    case kCharEsc:
      drop_float();
      return true;
    default:
      return false;
  }
}

constexpr ModeCover kFloat{take_float_off, put_float_on, follow_pointer};

}  // namespace

const MouseMode kBlockMode{.mode = EditMode::Block,
                           .name = "BLOCK",
                           .press = block_press,
                           .press_is_step = false,
                           .own_key = block_key,
                           .leave = drop_float,
                           .cover = &kFloat};
