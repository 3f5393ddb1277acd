/*
 * Turns an 80 by 25 text screen, two bytes a cell, into text: UTF-8 with colour sequences for a
 * terminal, bare UTF-8 glyphs, or CP437 bytes with the sequences ANSI.SYS knows. Both coloured
 * forms walk a row from left to right, remember the last attribute sent, and write a sequence only
 * where it changes. A row ends with a reset, so the next one starts from an unknown state, -1, and
 * sends its colours in full. The screen passed in must hold 4000 bytes.
 */
#include "tools/ansi_output.h"

#include "vga/cp437.h"
#include "vga/palette.h"

namespace endoom {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

int foreground(uint8_t attr) { return attr & 0x0F; }
// Three bits only, as the top bit is blink: 0x9E is foreground 14 on background 1, blinking.
int background(uint8_t attr) { return (attr >> 4) & 0x07; }
bool blinks(uint8_t attr) { return (attr & 0x80) != 0; }

void add_colour(std::string& out, vga::ColourDepth depth, int colour, bool back) {
  char buffer[32];
  int n = vga::sgr_colour(depth, colour, back, buffer);
  out.append(buffer, static_cast<size_t>(n));
}

// The SGR that takes the terminal from `from` to `to`; the whole set when
// nothing is known of the terminal's state (from < 0).
void terminal_sgr(std::string& out, vga::ColourDepth depth, int from, uint8_t to) {
  // Going from 0x1F to 0x9F changes blink alone and sends just "5"; going from 0x1F to 0x1E sends
  // just the foreground.
  bool all = from < 0;
  uint8_t old = static_cast<uint8_t>(all ? 0 : from);
  std::string params = all ? "0" : "";
  auto add = [&params](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (all || foreground(old) != foreground(to)) {
    std::string p;
    add_colour(p, depth, foreground(to), false);
    add(p);
  }
  if (all || background(old) != background(to)) {
    std::string p;
    add_colour(p, depth, background(to), true);
    add(p);
  }
  // From an unknown state the leading 0 has already turned blink off, so 25 is needed only when a
  // known blink ends.
  if (all ? blinks(to) : blinks(old) != blinks(to)) add(blinks(to) ? "5" : "25");
  if (!params.empty()) out += "\x1b[" + params + "m";
}

// ANSI.SYS has no "intensity off" or "blink off": either going away takes
// a reset and the whole set again.
void ansi_sys_sgr(std::string& out, int from, uint8_t to) {
  bool bright = (to & 0x08) != 0;
  std::string params;
  auto add = [&params](int p) {
    if (!params.empty()) params += ';';
    params += std::to_string(p);
  };
  // From 0x0F to 0x07 brightness goes away, so the result is 0;37;40. From 0x0F to 0x8F blink is
  // only added, and a lone 5 will do.
  bool reset = from < 0 || ((from & 0x08) && !bright) || (blinks(static_cast<uint8_t>(from)) && !blinks(to));
  // After a reset the terminal is taken to be at plain 0x07, so bright and blink are sent again if
  // the new attribute has them.
  uint8_t old = static_cast<uint8_t>(reset ? 0x07 : from);
  if (reset) add(0);
  if (bright && !(old & 0x08)) add(1);
  if (blinks(to) && !blinks(old)) add(5);
  if (reset || (old & 0x07) != (to & 0x07)) add(30 + vga::pc_to_ansi(to));
  if (reset || background(old) != background(to)) add(40 + vga::pc_to_ansi(background(to)));
  if (!params.empty()) out += "\x1b[" + params + "m";
}

}  // namespace

std::string terminal_text(const uint8_t* screen, vga::ColourDepth depth) {
  std::string out;
  out.reserve(kColumns * kRows * 8);
  for (int row = 0; row < kRows; ++row) {
    int state = -1;
    for (int col = 0; col < kColumns; ++col) {
      const uint8_t* cell = screen + (row * kColumns + col) * 2;
      // -1 equals no attribute byte, so the first cell of a row sends a sequence whatever its
      // colours.
      if (state != cell[1]) terminal_sgr(out, depth, state, cell[1]);
      state = cell[1];
      char glyph[4];
      out.append(glyph, static_cast<size_t>(vga::cp437_utf8(cell[0], glyph)));
    }
    // The reset comes before the newline, so the row's background does not run on into the next
    // line.
    out += "\x1b[0m\n";
  }
  return out;
}

std::string glyph_text(const uint8_t* screen) {
  std::string out;
  // A CP437 character takes at most three bytes in UTF-8, and a row adds one newline.
  out.reserve(kColumns * kRows * 3 + kRows);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      char glyph[4];
      out.append(glyph, static_cast<size_t>(vga::cp437_utf8(screen[(row * kColumns + col) * 2], glyph)));
    }
    out += '\n';
  }
  return out;
}

// Replaces bytes that would be acted on instead of drawn, such as 0x0A, which moves the cursor, or
// 0x1B, which starts a sequence, with a similar-looking character. Other bytes pass unchanged.
uint8_t ansi_art_byte(uint8_t ch) {
  switch (ch) {
    case 0x00:
      return 0x20;  // blank
    case 0x07:
      return 0xF9;  // bullet: small bullet
    case 0x08:
      return 0xDB;  // inverse bullet: full block
    case 0x09:
      return 'o';  // circle
    case 0x0A:
      return 0xDB;  // inverse circle: full block
    case 0x0D:
      return 0x0E;  // note: double note
    case 0x1A:
      return 0x10;  // right arrow: right pointer
    case 0x1B:
      return 0x11;  // left arrow: left pointer
    default:
      return ch;
  }
}

std::string ansi_art(const uint8_t* screen) {
  std::string out;
  out.reserve(kColumns * kRows * 4);
  for (int row = 0; row < kRows; ++row) {
    // Saves the cursor at the start of the row. Filling column 80 may or may not wrap the cursor
    // to the next line; going back to the saved place before the line break moves down exactly one
    // row in both cases.
    out += "\x1b[s";
    int state = -1;
    for (int col = 0; col < kColumns; ++col) {
      const uint8_t* cell = screen + (row * kColumns + col) * 2;
      if (state != cell[1]) ansi_sys_sgr(out, state, cell[1]);
      state = cell[1];
      out += static_cast<char>(ansi_art_byte(cell[0]));
    }
    out += "\x1b[0m\x1b[u\r\n";
  }
  return out;
}

}  // namespace endoom
