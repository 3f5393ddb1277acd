/*
 * Feeds a program's output to a libvterm terminal of the given size and copies out the picture it
 * ends with, cell by cell, and the cursor. The view holds plain values only, so it outlives the
 * terminal, which is freed before returning.
 */
#include "tests/tools/terminal_view.h"

#include <vterm.h>

namespace tools_test {
namespace {

ViewColour colour_of(const VTermColor& c) {
  ViewColour v;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    v.indexed = true;
    v.index = c.indexed.idx;
  } else {
    // Red is the high byte: 0xAA, 0x55, 0x00 give 0xAA5500.
    v.rgb = static_cast<uint32_t>(c.rgb.red) << 16 | static_cast<uint32_t>(c.rgb.green) << 8 | c.rgb.blue;
  }
  return v;
}

}  // namespace

TerminalView view_in_terminal(const std::string& output, int cols, int rows, bool newline_is_crlf) {
  std::string bytes;
  for (char c : output) {
    if (c == '\n' && newline_is_crlf) bytes += '\r';
    bytes += c;
  }
  VTerm* vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  TerminalView view;
  view.cols = cols;
  view.rows = rows;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
      ViewCell v;
      // Only the first code point is kept; zero leaves the default blank.
      if (cell.chars[0]) v.glyph = static_cast<char32_t>(cell.chars[0]);
      v.fg = colour_of(cell.fg);
      v.bg = colour_of(cell.bg);
      v.bold = cell.attrs.bold;
      v.blink = cell.attrs.blink;
      // Pushed row by row, the order TerminalView::at relies on.
      view.cells.push_back(v);
    }
  }
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  view.cursor_col = pos.col;
  view.cursor_row = pos.row;
  vterm_free(vt);
  return view;
}

}  // namespace tools_test
