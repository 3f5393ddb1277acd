// A real terminal emulator (libvterm) fed a program's output: what a user at
// a terminal would see of it, cell by cell, and what the program set.
//
// Coordinates are 0-based (column, row), as in the emulator.
#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace vt {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  static constexpr Rgb hex(uint32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  }
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

struct Colour {
  Rgb rgb;               // what the emulator shows (indexed colours through its palette)
  bool indexed = false;  // sent as a palette index rather than 24-bit
  int index = -1;        // the palette index when indexed
  bool is_default = false;  // no colour was ever selected for this cell
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Cell {
  std::u32string chars;  // empty for a cell never written or erased
  int width = 1;
  Colour fg, bg;
  bool bold = false, italic = false, blink = false, reverse = false, strike = false;
  int underline = 0;

  // The first code point, a blank for an empty cell.
  char32_t glyph() const { return chars.empty() ? U' ' : chars[0]; }
  // The first code point as the emulator holds it: 0 for an empty cell.
  char32_t code() const { return chars.empty() ? 0 : chars[0]; }
  // Blank on screen: empty or one space.
  bool blank() const { return chars.empty() || chars == U" "; }
  std::string utf8() const;
  // The colours the user sees (reverse video swaps them).
  const Colour& shown_fg() const { return reverse ? bg : fg; }
  const Colour& shown_bg() const { return reverse ? fg : bg; }
};
std::ostream& operator<<(std::ostream& os, const Cell& c);

std::string to_utf8(std::u32string_view text);

// The cursor shapes a program can set (libvterm's VTERM_PROP_CURSORSHAPE_*).
enum CursorShape { kBlockCursor = 1, kUnderlineCursor = 2, kBarCursor = 3 };

class Screen {
 public:
  explicit Screen(int cols = 80, int rows = 25);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Output as the terminal reads it, in UTF-8.
  void feed(std::string_view bytes);
  void resize(int cols, int rows);
  // What the emulator answered to queries in what it was fed, not yet
  // taken (a real terminal writes it back to the program).
  std::string take_replies();

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  Cell cell(int col, int row) const;
  // The row as UTF-8, an empty cell as a space, full width.
  std::string row_text(int row) const;
  // Every row, trailing blanks dropped, with a newline after each: for
  // failure messages.
  std::string screen_text() const;
  // Where the text first appears on one row, if it does.
  std::optional<std::pair<int, int>> find_text(std::string_view utf8) const;

  std::pair<int, int> cursor() const;  // {col, row}
  bool cursor_visible() const { return cursor_visible_; }
  bool cursor_blink() const { return cursor_blink_; }
  int cursor_shape() const { return cursor_shape_; }  // a CursorShape
  bool alt_screen() const { return alt_screen_; }
  int mouse_mode() const { return mouse_mode_; }  // VTERM_PROP_MOUSE_*
  int bells() const { return bells_; }
  // Lines pushed off the top into the scrollback.
  int lines_scrolled_off() const { return lines_scrolled_off_; }

 private:
  friend struct Callbacks;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  int cols_, rows_;
  std::string replies_;
  bool cursor_visible_ = true, cursor_blink_ = false, alt_screen_ = false;
  int cursor_shape_ = 0, mouse_mode_ = 0, bells_ = 0, lines_scrolled_off_ = 0;
};

}  // namespace vt
