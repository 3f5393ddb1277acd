/*
 * Feeds program output to libvterm and exposes the resulting screen as plain values. feed() drives
 * the parser, which calls back into Callbacks to update the Screen's cursor, mode, bell, scroll
 * and reply fields, while cell contents stay inside libvterm and are fetched by cell(). Row text,
 * whole-screen text and text search are all built on cell(), so they share its treatment of empty
 * and wide cells.
 */
#include "tests/support/vterm_screen.h"

#include <vterm.h>

#include <cstdio>

namespace vt {

// cursor_shape_ stores libvterm's number unconverted, so the enum must keep the same values.
static_assert(int{kBlockCursor} == int{VTERM_PROP_CURSORSHAPE_BLOCK} &&
              int{kUnderlineCursor} == int{VTERM_PROP_CURSORSHAPE_UNDERLINE} &&
              int{kBarCursor} == int{VTERM_PROP_CURSORSHAPE_BAR_LEFT});

namespace {

// Encodes one code point in one to four bytes, six bits in each byte after the first. U+2588 takes
// the three-byte branch and gives E2 96 88.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// c is a private copy, because the conversion to RGB overwrites it. The index and the default
// flags must therefore be read before that call.
Colour colour_of(const VTermScreen* screen, VTermColor c, bool background) {
  Colour out;
  out.indexed = VTERM_COLOR_IS_INDEXED(&c);
  if (out.indexed) out.index = c.indexed.idx;
  out.is_default = background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c);
  vterm_screen_convert_color_to_rgb(screen, &c);
  out.rgb = {c.rgb.red, c.rgb.green, c.rgb.blue};
  return out;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  // Exactly enough for '#', six hex digits and the terminating zero.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return os << buf;
}

std::string Cell::utf8() const { return to_utf8(chars); }

std::ostream& operator<<(std::ostream& os, const Cell& c) {
  os << "'" << (c.chars.empty() ? std::string("(empty)") : c.utf8()) << "'";
  // Shows the first code point alone, even when combining characters follow it. The stream goes
  // back to decimal so that the palette indexes below print normally.
  if (!c.chars.empty()) os << " U+" << std::hex << std::uppercase << static_cast<uint32_t>(c.chars[0]) << std::dec;
  auto col = [&](const char* name, const Colour& k) {
    os << " " << name << "=" << k.rgb;
    if (k.indexed) os << "(idx " << k.index << ")";
    if (k.is_default) os << "(default)";
  };
  col("fg", c.fg);
  col("bg", c.bg);
  if (c.reverse) os << " reverse";
  if (c.blink) os << " blink";
  if (c.bold) os << " bold";
  return os;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

// ---- the emulator's callbacks ----------------------------------------------

struct Callbacks {
  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto* s = static_cast<Screen*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: s->cursor_visible_ = val->boolean; break;
      case VTERM_PROP_CURSORBLINK: s->cursor_blink_ = val->boolean; break;
      case VTERM_PROP_CURSORSHAPE: s->cursor_shape_ = val->number; break;
      case VTERM_PROP_ALTSCREEN: s->alt_screen_ = val->boolean; break;
      case VTERM_PROP_MOUSE: s->mouse_mode_ = val->number; break;
      default: break;
    }
    // Nonzero tells libvterm that the property was handled, including those ignored above.
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<Screen*>(user)->bells_;
    return 1;
  }
  static int pushline(int, const VTermScreenCell*, void* user) {
    ++static_cast<Screen*>(user)->lines_scrolled_off_;
    return 1;
  }
  // Answers pile up across feeds until take_replies() collects them.
  static void output(const char* s, size_t len, void* user) { static_cast<Screen*>(user)->replies_.append(s, len); }
};

namespace {
VTermScreenCallbacks screen_callbacks() {
  VTermScreenCallbacks c{};
  c.settermprop = &Callbacks::settermprop;
  c.bell = &Callbacks::bell;
  c.sb_pushline = &Callbacks::pushline;
  return c;
}
// libvterm keeps the pointer it is given rather than a copy, so the table must outlive every
// Screen.
const VTermScreenCallbacks kScreenCallbacks = screen_callbacks();
}  // namespace

// ---- Screen ----------------------------------------------------------------

Screen::Screen(int cols, int rows) : cols_(cols), rows_(rows) {
  // libvterm takes rows before columns, the reverse of this class's order. The same holds for
  // vterm_set_size and VTermPos.
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &Callbacks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  state_ = vterm_obtain_state(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Without this libvterm keeps no second buffer, and a program's switch to the alternate screen
  // would not be shown.
  vterm_screen_enable_altscreen(screen_, 1);
  // The hard reset comes after the callbacks are registered, so the cursor properties it sets
  // reach this object's fields.
  vterm_screen_reset(screen_, 1);
}

// Frees the screen and state objects as well; they belong to the VTerm.
Screen::~Screen() { vterm_free(vt_); }

void Screen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void Screen::resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(vt_, rows, cols);
}

// Hands over the text and empties the buffer in one step, so each reply is returned once.
std::string Screen::take_replies() { return std::exchange(replies_, {}); }

Cell Screen::cell(int col, int row) const {
  VTermScreenCell c{};
  Cell out;
  // A position outside the screen yields a default Cell, which looks like an empty one.
  if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) return out;
  // The list ends at a zero, except when all its places are filled, hence the bound as well.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) out.chars += static_cast<char32_t>(c.chars[i]);
  out.width = c.width;
  out.fg = colour_of(screen_, c.fg, false);
  out.bg = colour_of(screen_, c.bg, true);
  out.bold = c.attrs.bold;
  out.italic = c.attrs.italic;
  out.blink = c.attrs.blink;
  out.reverse = c.attrs.reverse;
  out.strike = c.attrs.strike;
  out.underline = c.attrs.underline;
  return out;
}

std::string Screen::row_text(int row) const {
  std::string out;
  for (int col = 0; col < cols_; ++col) {
    Cell c = cell(col, row);
    if (c.chars.empty()) out += ' ';
    else out += c.utf8();
    // A wide character also covers the next column, which must be skipped or it would add a stray
    // space to the text.
    if (c.width > 1) col += c.width - 1;
  }
  return out;
}

std::string Screen::screen_text() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    std::string line = row_text(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

// Rows are searched separately from the top, so text that wraps onto a second row is not found.
std::optional<std::pair<int, int>> Screen::find_text(std::string_view utf8) const {
  for (int row = 0; row < rows_; ++row) {
    std::string line = row_text(row);
    auto at = line.find(utf8);
    if (at == std::string::npos) continue;
    // Byte offset to column: count the characters before it.
    int col = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted. With one two-byte "é"
    // before the match, offset 2 becomes column 1.
    for (size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
    return std::pair{col, row};
  }
  return std::nullopt;
}

std::pair<int, int> Screen::cursor() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return {pos.col, pos.row};
}

}  // namespace vt
