/*
 * Holds a terminal's cells against a PC text picture and puts the mismatches into words, an empty
 * string meaning a match. picture_problem walks the canvas, works out the attribute expected under
 * the pointer and hands the cell to cell_problem, which chooses between the glyph check and the
 * hidden check by the blink bit and the phase asked for. Both checks build their text from
 * colour_problem, so several faults of one cell end up in one message. outside_canvas_problem
 * looks at the rest of the terminal, and image_difference compares two byte images with no
 * terminal involved.
 */
#include "tests/support/picture_checks.h"

#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "tests/support/reference_colours.h"

namespace e2e {

// Bytes 0x20 to 0x7E are ASCII and stand for themselves, so tables are needed only for the 32
// below and the 128 above; 0x7F is handled alone. For example 0xDB reads high[0x5B], the full
// block U+2588.
char32_t cp437_glyph(uint8_t ch) {
  static constexpr char16_t low[32] = {
      u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
      u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
      u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
      u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};
  static constexpr char16_t high[128] = {
      u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
      u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
      u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
      u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
      u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
      u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
      u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
      u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
      u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
      u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
      u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
      u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
      u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
      u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
      u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
      u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0'};
  if (ch < 0x20) return low[ch];
  if (ch == 0x7F) return U'\u2302';
  if (ch < 0x80) return ch;
  return high[ch - 0x80];
}

// The mask keeps the index inside the 16 palette entries: 17 gives colour 1.
Rgb pc_colour(int index) { return Rgb::hex(support::kPcPalette[index & 15]); }

// 80 x 25 cells of two bytes make 4000; even offsets take the character, odd ones the attribute.
Picture::Picture(uint8_t ch, uint8_t attr) {
  bytes_.resize(kCols * kRows * 2);
  for (size_t i = 0; i < bytes_.size(); i += 2) {
    bytes_[i] = static_cast<char>(ch);
    bytes_[i + 1] = static_cast<char>(attr);
  }
}

Picture Picture::from_bytes(std::string_view bytes) {
  // ch() and attr() index without a check of their own, so a shorter string must not get in here.
  if (bytes.size() != kCols * kRows * 2) throw std::invalid_argument("a picture is 4000 bytes");
  Picture p;
  p.bytes_ = bytes;
  return p;
}

// The caller keeps col in 0-79 and row in 0-24; column 80 would land on the first cell of the next
// row.
void Picture::set(int col, int row, uint8_t ch, uint8_t attr) {
  bytes_[index(col, row)] = static_cast<char>(ch);
  bytes_[index(col, row) + 1] = static_cast<char>(attr);
}

namespace {

// Blank on screen whatever the foreground: its colour cannot be seen.
bool blank_glyph(char32_t g) { return g == U' ' || g == U'\u00A0'; }

// A default or indexed colour is wrong even if it happens to look right, because the terminal's
// own theme decides what it shows; only a 24-bit colour is compared by value. The text ends in ";
// " so that the callers can join several.
std::string colour_problem(const char* which, const Colour& got, Rgb want) {
  std::ostringstream os;
  if (got.is_default) os << which << " left at the terminal's default; ";
  else if (got.indexed) os << which << " sent as palette index " << got.index << ", not 24-bit; ";
  else if (got.rgb != want) os << which << " " << got.rgb << " instead of " << want << "; ";
  return os.str();
}

std::string glyph_phase_problem(const Cell& c, uint8_t ch, uint8_t attr) {
  std::string out;
  char32_t want = cp437_glyph(ch);
  // Where a space is wanted, whatever Cell counts as blank will do. Other glyphs, U+00A0 among
  // them, must be exactly one code point, so an added combining mark fails.
  bool ok_glyph = want == U' ' ? c.blank() : (c.chars.size() == 1 && c.chars[0] == want);
  if (!ok_glyph) out += "glyph is not the CP437 one; ";
  if (c.width != 1) out += "not one column wide; ";
  if (!blank_glyph(want)) out += colour_problem("foreground", c.shown_fg(), pc_colour(attr & 15));
  // Bit 7 is the blink bit and stays out of the background: attribute 0x9F has background 1, not
  // 9.
  out += colour_problem("background", c.shown_bg(), pc_colour((attr >> 4) & 7));
  return out;
}

std::string hidden_phase_problem(const Cell& c, uint8_t attr) {
  std::string out = colour_problem("background", c.shown_bg(), pc_colour((attr >> 4) & 7));
  if (!blink_hidden(c, attr)) out += "glyph not hidden in the background colour; ";
  return out;
}

}  // namespace

std::string image_difference(std::string_view got, std::string_view want) {
  std::ostringstream os;
  if (got.size() != want.size()) os << got.size() << " bytes instead of " << want.size() << "; ";
  int shown = 0;
  // Rounded down to whole cells so that i + 1 stays inside both strings: sizes 4000 and 3999
  // compare 3998 bytes.
  size_t n = std::min(got.size(), want.size()) / 2 * 2;
  for (size_t i = 0; i < n && shown < 5; i += 2) {
    if (got.substr(i, 2) == want.substr(i, 2)) continue;
    // Byte offset 162 is cell 81, reported as (1,1).
    size_t cell = i / 2;
    // The & 0xFF stops a char of 0x80 or more from being sign-extended and printed as ffffff80.
    os << std::hex << std::setfill('0') << "cell (" << std::dec << cell % 80 << "," << cell / 80 << ") "
       << std::hex << std::setw(2) << (got[i] & 0xFF) << "/" << std::setw(2) << (got[i + 1] & 0xFF)
       << " instead of " << std::setw(2) << (want[i] & 0xFF) << "/" << std::setw(2) << (want[i + 1] & 0xFF)
       << std::dec << "; ";
    ++shown;
  }
  return os.str();
}

// When the attribute's foreground equals its background the two phases look alike, and this is
// true in both.
bool blink_hidden(const Cell& c, uint8_t attr) {
  Rgb bg = pc_colour((attr >> 4) & 7);
  return c.shown_bg().rgb == bg && (c.blank() || c.shown_fg().rgb == bg);
}

std::string cell_problem(const Cell& c, uint8_t ch, uint8_t attr, BlinkPhase phase) {
  std::string problem;
  bool blinks = attr & 0x80;
  if (!blinks || phase == BlinkPhase::Glyph) {
    problem = glyph_phase_problem(c, ch, attr);
  } else if (phase == BlinkPhase::Hidden) {
    problem = hidden_phase_problem(c, attr);
  } else {
    // In the Either phase the glyph check goes first and the hidden check is tried only if it
    // fails. One success is enough; if both fail, the message carries both reasons.
    problem = glyph_phase_problem(c, ch, attr);
    if (!problem.empty()) {
      std::string hidden = hidden_phase_problem(c, attr);
      problem = hidden.empty() ? "" : "neither blink phase: " + problem + "/ " + hidden;
    }
  }
  if (problem.empty()) return problem;
  std::ostringstream os;
  // setw applies to the next output only, so it is repeated for the attribute, while the fill and
  // hex stay set.
  os << "want char 0x" << std::hex << std::setw(2) << std::setfill('0') << int{ch} << " attr 0x" << std::setw(2)
     << int{attr} << std::dec << " ('" << to_utf8(std::u32string(1, cp437_glyph(ch))) << "' "
     << pc_colour(attr & 15) << " on " << pc_colour((attr >> 4) & 7) << (blinks ? ", blinking" : "")
     << "), got " << c << ": " << problem;
  return os.str();
}

std::string outside_canvas_problem(const PtyTerminal& t) {
  for (int row = 0; row < t.rows(); ++row) {
    // Beside the canvas the scan starts at column 80; from row index 25 down it covers the full
    // width.
    for (int col = row < Picture::kRows ? Picture::kCols : 0; col < t.cols(); ++col) {
      // Row index 25 is row 26 counted from 1. Only its first cell is tested, for a capital
      // letter; the rest of its first 80 columns may hold anything.
      if (row == Picture::kRows && col < Picture::kCols) {
        // The status row: the mode's name, in capitals, at its start.
        if (col == 0 && !(t.cell(0, row).code() >= U'A' && t.cell(0, row).code() <= U'Z'))
          return "no status row on row 26: " + t.row_text(row);
        continue;
      }
      if (!t.cell(col, row).blank()) {
        std::ostringstream s;
        s << "(" << col << "," << row << ") " << t.cell(col, row);
        return s.str();
      }
    }
  }
  return "";
}

std::string picture_problem(const PtyTerminal& t, const Picture& picture, std::optional<std::pair<int, int>> pointer,
                            BlinkPhase phase) {
  for (int row = 0; row < Picture::kRows; ++row) {
    for (int col = 0; col < Picture::kCols; ++col) {
      uint8_t attr = picture.attr(col, row);
      bool is_pointer = pointer && pointer->first == col && pointer->second == row;
      // 0x07 becomes 0x70, black on light grey. The mask also drops the blink bit, so the cell
      // under the pointer must show its glyph whatever phase was asked for.
      if (is_pointer) attr = static_cast<uint8_t>((attr & 0x77) ^ 0x77);
      std::string p = cell_problem(t.cell(col, row), picture.ch(col, row), attr, phase);
      if (!p.empty())
        return "cell (" + std::to_string(col) + "," + std::to_string(row) + ")" +
               (is_pointer ? " under the pointer" : "") + ": " + p;
    }
  }
  return {};
}

}  // namespace e2e
