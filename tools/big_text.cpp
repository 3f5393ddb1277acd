/*
 * Renders a line of text in a big font, stamps its cells onto an 80x25 screen, and prints the
 * fonts that can be used for it. The text command settles what the command line alone can decide
 * before it reads a screen or a font. It then starts from a blank or a given screen, overwrites
 * the cells that the letters cover and writes the result. What was lost or changed on the way is
 * told on standard error after the write. Both commands take their fonts from the same
 * usable_fonts call.
 */
#include "tools/big_text.h"

#include <cstdio>
#include <string>
#include <vector>

#include "letters/big_letters.h"
#include "letters/font_files.h"
#include "screen/escaped_text.h"
#include "tools/endoom_files.h"

namespace endoom {
namespace {

constexpr int kColumns = 80, kRows = 25;
constexpr const char* kDefaultFont = "standard";

// "A,B" as two whole numbers within their ranges; false for anything else.
bool number_pair(const std::string& text, int first_least, int first_most, int second_least, int second_most,
                 int& first, int& second) {
  // Splits at the first comma only: in "1,2,3" the second part is "2,3", whose own comma then
  // fails the digit test.
  size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  auto number = [](const std::string& s, int least, int most, int& out) {
    // At most three digits reach std::stoi, so it can neither overflow nor throw. Signs and spaces
    // fail the digit test.
    if (s.empty() || s.size() > 3) return false;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
    }
    out = std::stoi(s);
    return out >= least && out <= most;
  };
  return number(text.substr(0, comma), first_least, first_most, first) &&
         number(text.substr(comma + 1), second_least, second_most, second);
}

letters::Layout layout_of(const Command& c) {
  if (!c.has_layout || c.layout == "font") return letters::Layout::Font;
  if (c.layout == "full") return letters::Layout::Full;
  if (c.layout == "fitted") return letters::Layout::Fitted;
  fail(kBadCommandLine, "--layout takes font, full or fitted (not " + quoted(c.layout) + ")");
}

uint8_t attribute_of(const Command& c) {
  int fg = 7, bg = 0;
  if (c.has_colour && !number_pair(c.colour, 0, 15, 0, 7, fg, bg)) {
    fail(kBadCommandLine,
         "--colour takes FG,BG: a foreground 0-15 and a background 0-7 (not " + quoted(c.colour) + ")");
  }
  // The foreground fills bits 0-3 and the background bits 4-6: 15,4 gives 4 << 4 | 15 = 0x4F. A
  // background above 7 would set bit 7, the blink bit.
  return static_cast<uint8_t>(bg << 4 | fg);
}

void note(const std::string& line) { std::fprintf(stderr, "endoom: %s\n", line.c_str()); }

}  // namespace

void text_command(const Command& c) {
  // The command line's own checks first, before any file is read.
  const std::string& text = c.operands[0];
  // Read as unsigned char so that bytes from 128 up, as in UTF-8 letters, pass; as negative chars
  // they would count as below 32.
  for (unsigned char ch : text) {
    if (ch < 32 || ch == 127) fail(kBadCommandLine, "text: the text is one line with no control characters");
  }
  if (text.empty()) fail(kBadCommandLine, "text: the text is empty");
  if (!c.has_output && !c.has_onto) fail(kBadCommandLine, "text: -o OUT.bin or --onto SCREEN.bin says where to write");
  letters::Layout layout = layout_of(c);
  uint8_t attribute = attribute_of(c);
  int col = 1, row = 1;
  if (c.has_at && !number_pair(c.at, 1, kColumns, 1, kRows, col, row)) {
    fail(kBadCommandLine, "--at takes COL,ROW: a column 1-80 and a row 1-25 (not " + quoted(c.at) + ")");
  }
  std::vector<uint8_t> screen;
  if (c.has_onto) {
    screen = read_screen_file(c.onto);
  } else {
    // The blank cells carry the chosen attribute too, so its background covers the whole new
    // screen and not just the letters.
    for (int i = 0; i < kColumns * kRows; ++i) screen.insert(screen.end(), {' ', attribute});
  }
  std::string name = c.has_font ? c.font : kDefaultFont;
  letters::LoadedFont font;
  std::string error;
  std::vector<letters::FontInfo> fonts = letters::usable_fonts(letters::font_folders(), letters::user_font_folder());
  if (!letters::load_font(name, fonts, font, error)) fail(kFileFailure, "font " + quoted(name) + ": " + error);

  letters::Letters big = letters::make_letters(font, text, layout, attribute);
  int left_off_rows = 0, left_off_columns = 0;
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x) {
      // From COL,ROW counted from 1 to cells counted from 0. With --at 75,24 and letters 10 wide
      // and 6 high, x = 6 reaches column 80 and leaves off 4 columns; y = 2 reaches row 25 and
      // leaves off 4 rows.
      int sx = col - 1 + x, sy = row - 1 + y;
      if (sy >= kRows) {
        left_off_rows = big.height - y;
        break;
      }
      if (sx >= kColumns) {
        left_off_columns = std::max(left_off_columns, big.width - x);
        break;
      }
      const letters::LetterCell& cell = big.at(x, y);
      size_t at = static_cast<size_t>(sy * kColumns + sx) * 2;
      screen[at] = cell.glyph;
      screen[at + 1] = cell.attribute;
    }
    if (left_off_rows) break;
  }
  std::string out = c.has_output ? c.output : c.onto;
  // Written into the screen named by --onto is what was asked for.
  write_output(out, screen, c.force || !c.has_output);
  std::printf("wrote %s (%s, %dx%d)\n", escaped(out).c_str(), escaped(font.name).c_str(), big.width, big.height);
  // This cut is apart from the screen's edge: big.width is what remained after it, and the next
  // note counts only the columns lost from that remainder.
  if (big.cut) {
    note("the letters are " + std::to_string(big.full_width) + " columns wide: cut at column 80, columns 81-" +
         std::to_string(big.full_width) + " left out");
  }
  if (left_off_columns) note(std::to_string(left_off_columns) + " columns of the letters fall past the screen's edge");
  if (left_off_rows) note(std::to_string(left_off_rows) + " rows of the letters fall below the screen");
  if (big.darkened) {
    note(std::to_string(big.darkened) + (big.darkened == 1 ? " cell had a bright background" : " cells had bright backgrounds") +
         ", made dark");
  }
}

void fonts_command(const Command&) {
  std::vector<std::string> folders = letters::font_folders();
  std::vector<letters::FontInfo> fonts = letters::usable_fonts(folders, letters::user_font_folder());
  if (fonts.empty()) {
    std::string where;
    for (const std::string& f : folders) where += (where.empty() ? "" : ", ") + escaped(f);
    std::printf("no usable fonts: FIGlet (.flf) and TOIlet (.tlf) fonts are looked for in %s, TheDraw fonts (.tdf) in %s\n",
                where.c_str(), escaped(letters::user_font_folder()).c_str());
    return;
  }
  for (const letters::FontInfo& f : fonts) {
    std::printf("%-16s %3d  %s\n", escaped(f.name).c_str(), f.height, escaped(f.file).c_str());
  }
}

}  // namespace endoom
