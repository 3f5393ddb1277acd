#include "modes/block_mode.h"

#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "modes/commands.h"
#include "modes/mirror_glyphs.h"
#include "modes/mirror_pen.h"
#include "modes/modes_state.h"
#include "modes/rubber_band.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"
#include "screen/screen_image.h"
#include "ui/window_frame.h"

namespace {

LiftedBlock& block = modes_state.block;

bool blank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 0xFF; }

// The block with its top-left cell at `at`, in the stamp style; what falls
// off the right or bottom edge is not written. The floating copy is drawn
// the same way, so it shows what a stamp will leave. Pointer hidden.
void write_block(const Corner& at) {
  const StampStyle style = modes_state.stamp_style;
  auto writes = [style](int col, int row) { return style != StampStyle::Under || blank(cell_at(col, row).ch); };
  MirrorPen pen;
  for (int r = 0; r < block.height; ++r) {
    for (int c = 0; c < block.width; ++c) {
      int col = at.col + c, row = at.row + r;
      if (col > pc::kColumns || row > pc::kRows) continue;
      const Cell& cell = block.cells[r * block.width + c];
      if (style == StampStyle::Transparent && blank(cell.ch)) continue;
      pen.put_where(col, row, cell.ch, cell.attr, writes);
    }
  }
}

// Opaque, transparent, under, and round again; a floating copy shows it at
// once.
void step_stamp_style() {
  StampStyle& style = modes_state.stamp_style;
  style = style == StampStyle::Opaque ? StampStyle::Transparent
          : style == StampStyle::Transparent ? StampStyle::Under
                                             : StampStyle::Opaque;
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
  block.width = rect.right - rect.left + 1;
  block.height = rect.bottom - rect.top + 1;
  block.source = rect;
  modes_state.last_selection = rect;
  mouse_hide();
  for (int r = 0; r < block.height; ++r) {
    for (int c = 0; c < block.width; ++c) block.cells[r * block.width + c] = cell_at(rect.left + c, rect.top + r);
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
  if (block.floating) {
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
    block.floating = false;
  }
  pc::ScreenRect rect;
  if (select_from(at, rect)) {
    lift(rect);
    block.floating = true;
  }
  put_float_on();
}

bool block_floating() { return block.floating; }

void take_float_off() {
  if (!block.shown) return;
  close_frame(block.cover);
  block.shown = false;
}

void put_float_on() {
  if (!block.floating || block.shown) return;
  mouse_cell(block.shown_at.col, block.shown_at.row);
  open_frame(block.cover);
  write_block(block.shown_at);
  mouse_show();
  block.shown = true;
}

void follow_pointer() {
  if (!block.shown) return;
  Corner now{1, 1};
  mouse_cell(now.col, now.row);
  if (now == block.shown_at) return;
  put_back_keeping_frame(block.cover);
  block.shown_at = now;
  write_block(block.shown_at);
  mouse_show();
}

void drop_float() {
  take_float_off();
  block.floating = false;
}

void float_again() {
  if (block.width > 0) block.floating = true;
}

void float_cells(const Cell* cells, int width, int height) {
  const int shown_width = std::min(width, pc::kColumns), shown_height = std::min(height, pc::kRows);
  if (shown_width <= 0 || shown_height <= 0) return;
  for (int r = 0; r < shown_height; ++r)
    for (int c = 0; c < shown_width; ++c) block.cells[r * shown_width + c] = cells[r * width + c];
  block.width = shown_width;
  block.height = shown_height;
  block.source = {1, 1, 0, 0};
  block.floating = true;
}

void mirror_float_left_right() {
  if (!block.floating) return;
  for (int r = 0; r < block.height; ++r) {
    Cell* row = block.cells + r * block.width;
    std::reverse(row, row + block.width);
    for (int c = 0; c < block.width; ++c) row[c].ch = mirrored_left_right(row[c].ch);
  }
}

void mirror_float_top_bottom() {
  if (!block.floating) return;
  for (int r = 0; r < block.height - 1 - r; ++r) {
    Cell* upper = block.cells + r * block.width;
    std::swap_ranges(upper, upper + block.width, block.cells + (block.height - 1 - r) * block.width);
  }
  for (int i = 0; i < block.width * block.height; ++i) block.cells[i].ch = mirrored_top_bottom(block.cells[i].ch);
}

// Written straight: a blank in attribute 0 is black on black, no shade.
void blank_block_source() {
  if (!block.floating) return;
  int attr = paint_attribute();
  mouse_hide();
  MirrorPen pen;
  for (int row = block.source.top; row <= block.source.bottom; ++row) {
    for (int col = block.source.left; col <= block.source.right; ++col) pen.put(col, row, ' ', attr);
  }
  mouse_show();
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
  if ((key & 0xFF) == 'T' || (key & 0xFF) == 't') {
    step_stamp_style();
    return true;
  }
  if (!block.floating) return false;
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

namespace {

// O, T or U for the stamp style.
uint8_t stamp_style_glyph() {
  switch (modes_state.stamp_style) {
    case StampStyle::Opaque:
      return 'O';
    case StampStyle::Transparent:
      return 'T';
    case StampStyle::Under:
      break;
  }
  return 'U';
}

}  // namespace

const MouseMode kBlockMode{.mode = EditMode::Block,
                           .name = "BLOCK",
                           .press = block_press,
                           .press_is_step = false,
                           .own_key = block_key,
                           .leave = drop_float,
                           .cover = &kFloat,
                           .setting_glyph = stamp_style_glyph};
