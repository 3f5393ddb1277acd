// What a terminal emulator (libvterm) shows of some output, cell by cell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools_test {

struct ViewColour {
  bool indexed = false;
  int index = -1;    // when indexed
  uint32_t rgb = 0;  // when not
};

struct ViewCell {
  char32_t glyph = U' ';  // a blank for an empty cell
  ViewColour fg, bg;
  bool bold = false, blink = false;
};

struct TerminalView {
  int cols = 0, rows = 0;
  std::vector<ViewCell> cells;
  const ViewCell& at(int col, int row) const { return cells[static_cast<size_t>(row * cols + col)]; }
  int cursor_col = 0, cursor_row = 0;
};

// The bytes fed as a terminal reads them in UTF-8, newline taken as CR LF
// as a tty's output processing makes it.
TerminalView view_in_terminal(const std::string& output, int cols, int rows, bool newline_is_crlf);

}  // namespace tools_test
