/*
 * Turns console output into changes to pc::video, where each cell is a character byte followed by
 * an attribute byte. The window edges and the current attribute are shared by the functions here;
 * the cursor is kept in pc::video in screen cells, and go_to, cursor_col and cursor_row convert to
 * and from window positions. Text passes through write_char one byte at a time, which places it,
 * wraps at the right edge and scrolls at the bottom. Saving and restoring rectangles ignores the
 * window and leaves the cursor where it is.
 */
#include "console/console.h"

#include "pc/video.h"

namespace {

int win_left = 1, win_top = 1, win_right = pc::kColumns, win_bottom = pc::kRows;
int text_attribute = 7;

bool valid_rect(int l, int t, int r, int b) {
  return 1 <= l && l <= r && r <= pc::kColumns && 1 <= t && t <= b && b <= pc::kRows;
}

// No range is checked here, so the caller must pass a cell on the screen, counted from 1.
uint8_t* cell(int col, int row) { return &pc::video.bytes[pc::cell_index(col, row) * 2]; }

void put(int col, int row, int ch) {
  uint8_t* c = cell(col, row);
  c[0] = static_cast<uint8_t>(ch);
  c[1] = static_cast<uint8_t>(text_attribute);
}

// Rows are copied from the top down, so each is read before it is overwritten. The freed bottom
// row takes the current attribute, and a window of one row is just blanked.
void scroll_window_up() {
  for (int row = win_top; row < win_bottom; ++row) {
    for (int col = win_left; col <= win_right; ++col) {
      uint8_t* to = cell(col, row);
      const uint8_t* from = cell(col, row + 1);
      to[0] = from[0];
      to[1] = from[1];
    }
  }
  for (int col = win_left; col <= win_right; ++col) put(col, win_bottom, ' ');
}

}  // namespace

int line_advance_on_wrap = 1;

// The buffer needs two bytes for each cell: 12 for a 3 by 2 rectangle, 4000 for the whole screen.
int save_text(int l, int t, int r, int b, uint8_t* buffer) {
  if (!valid_rect(l, t, r, b)) return 0;
  for (int row = t; row <= b; ++row) {
    for (int col = l; col <= r; ++col) {
      const uint8_t* c = cell(col, row);
      *buffer++ = c[0];
      *buffer++ = c[1];
    }
  }
  return 1;
}

int restore_text(int l, int t, int r, int b, const uint8_t* buffer) {
  if (!valid_rect(l, t, r, b)) return 0;
  for (int row = t; row <= b; ++row) {
    for (int col = l; col <= r; ++col) {
      uint8_t* c = cell(col, row);
      c[0] = *buffer++;
      c[1] = *buffer++;
    }
  }
  return 1;
}

int set_window(int l, int t, int r, int b) {
  if (!valid_rect(l, t, r, b)) return 0;
  win_left = l;
  win_top = t;
  win_right = r;
  win_bottom = b;
  pc::video.cursor_col = l;
  pc::video.cursor_row = t;
  return 1;
}

void go_to(int col, int row) {
  // In a window from column 10 to 30, column 1 is screen column 10 and 21 is screen column 30; 22
  // is ignored.
  if (col < 1 || row < 1 || col > win_right - win_left + 1 || row > win_bottom - win_top + 1) return;
  pc::video.cursor_col = win_left + col - 1;
  pc::video.cursor_row = win_top + row - 1;
}

int cursor_col() { return pc::video.cursor_col - win_left + 1; }
int cursor_row() { return pc::video.cursor_row - win_top + 1; }
int window_right() { return win_right; }

void set_text_attribute(int a) { text_attribute = a & 0xFF; }
// Bits 4-6, the background, are kept; the rest comes from k, bit 7 included. From 0x17, k = 14
// gives 0x1E and k = 0x8E gives 0x9E.
void set_text_colour(int k) { text_attribute = (text_attribute & 0x70) | (k & 0x8F); }
// Only the low three bits of k survive the mask, so on attribute 0x07 both 1 and 9 give 0x17.
void set_text_background(int k) { text_attribute = (text_attribute & 0x8F) | ((k * 16) & 0x70); }

void write_char(int ch) {
  int& col = pc::video.cursor_col;
  int& row = pc::video.cursor_row;
  switch (ch & 0xFF) {
    case 7:
      bell();
      return;
    case 8:
      if (col > win_left) --col;
      return;
    case 10:
      ++row;
      break;
    case 13:
      col = win_left;
      return;
    default:
      put(col, row, ch);
      // The wrap happens as soon as the last column is filled, so writing the bottom-right cell
      // scrolls the window at once when line_advance_on_wrap is 1. With 0 the cursor returns to
      // the left edge of the same row.
      if (++col > win_right) {
        col = win_left;
        row += line_advance_on_wrap;
      }
      break;
  }
  if (row > win_bottom) {
    scroll_window_up();
    row = win_bottom;
  }
}

void write_text(const char* s) {
  while (*s) write_char(static_cast<unsigned char>(*s++));
}

void clear_to_line_end() {
  for (int col = pc::video.cursor_col; col <= win_right; ++col) put(col, pc::video.cursor_row, ' ');
}

void set_cursor_shape(CursorShape shape) { pc::video.cursor_visible = shape == CursorShape::Normal; }

// The screen's cells and the cursor are left as they are; only the window, the attribute, the wrap
// setting and the held input go back to their defaults.
void reset_console() {
  win_left = 1;
  win_top = 1;
  win_right = pc::kColumns;
  win_bottom = pc::kRows;
  text_attribute = 7;
  line_advance_on_wrap = 1;
  reset_keyboard_input();
}

int save_screen(uint8_t* buffer) {
  const pc::ScreenRect& all = pc::kWholeScreen;
  return save_text(all.left, all.top, all.right, all.bottom, buffer);
}

int restore_screen(const uint8_t* buffer) {
  const pc::ScreenRect& all = pc::kWholeScreen;
  return restore_text(all.left, all.top, all.right, all.bottom, buffer);
}

int set_screen_window() {
  const pc::ScreenRect& all = pc::kWholeScreen;
  return set_window(all.left, all.top, all.right, all.bottom);
}
