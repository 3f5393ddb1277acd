/*
 * Fills the table of ten-glyph sets, from the built-in bytes or from the text of a user's file,
 * and serves single glyphs out of the current set. File text is parsed line by line into a local
 * table that replaces the caller's only after the last line has passed, so one bad line leaves the
 * caller's sets alone. Lookup and stepping rely on a count of at least 1 and a current index below
 * it, which both ways of filling the table establish.
 */
#include "modes/glyph_sets.h"

#include <cstdlib>

#include "vga/cp437.h"
#include "vga/cp437_text.h"

namespace {

constexpr uint8_t kBuiltIn[10][kGlyphsInSet] = {
    {0xB0, 0xB1, 0xB2, 0xDB, 0xDF, 0xDC, 0xDD, 0xDE, 0xFE, 0xFA},  // ░▒▓█▀▄▌▐■·
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4, 0xC2, 0xC1},  // ┌┐└┘─│├┤┬┴
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9, 0xCB, 0xCA},  // ╔╗╚╝═║╠╣╦╩
    {0xD5, 0xB8, 0xD4, 0xBE, 0xC6, 0xB5, 0xD1, 0xCF, 0xC5, 0xD8},  // ╒╕╘╛╞╡╤╧┼╪
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC7, 0xB6, 0xD2, 0xD0, 0xD7, 0xCE},  // ╓╖╙╜╟╢╥╨╫╬
    {0x1B, 0x1A, 0x18, 0x19, 0x1D, 0x12, 0x10, 0x11, 0x1E, 0x1F},  // ←→↑↓↔↕►◄▲▼
    {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A},  // ☺☻♥♦♣♠•◘○◙
    {0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x13, 0x14, 0x15, 0x16, 0x17},  // ♂♀♪♫☼‼¶§▬↨
    {0xF9, 0xFA, 0xF8, 0xFD, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5},  // ∙·°²≡±≥≤⌠⌡
    {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9},  // αßΓπΣσµτΦΘ
};

// The glyphs of one line, or why not.
std::string glyphs_of(std::string_view line, uint8_t (&glyphs)[kGlyphsInSet]) {
  int count = 0;
  size_t at = 0;
  while (at < line.size()) {
    uint32_t code_point = 0;
    size_t from = at;
    if (!vga::next_utf8(line, at, code_point)) return "a byte that is not UTF-8";
    // Control codes are refused before the lookup: glyph 0x01 has to be written as ☺, not as a raw
    // byte 1.
    int ch = code_point < 0x20 || code_point == 0x7F ? -1 : vga::unicode_to_cp437(code_point);
    if (ch < 0) return "\"" + std::string(line.substr(from, at - from)) + "\" is not a glyph of the PC's character set";
    // Tested before the store, so an eleventh glyph is reported instead of written past the array.
    if (count == kGlyphsInSet) return "more than " + std::to_string(kGlyphsInSet) + " glyphs";
    glyphs[count++] = static_cast<uint8_t>(ch);
  }
  if (count < kGlyphsInSet) return std::to_string(count) + " glyphs, not " + std::to_string(kGlyphsInSet);
  return "";
}

}  // namespace

GlyphSets built_in_glyph_sets() {
  GlyphSets sets{};
  for (int s = 0; s < 10; ++s)
    for (int g = 0; g < kGlyphsInSet; ++g) sets.glyphs[s][g] = kBuiltIn[s][g];
  sets.count = 10;
  sets.current = 0;
  return sets;
}

std::string read_glyph_sets(std::string_view text, GlyphSets& out, std::string& note) {
  GlyphSets sets{};
  int taken = 0, left_out = 0, number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // After a last line with no newline this lands one past the text's size, which ends the loop.
    at = end + 1;
    // Counted before blank lines and comments are skipped, so the number in an error is the line's
    // place in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    uint8_t glyphs[kGlyphsInSet];
    std::string why = glyphs_of(line, glyphs);
    if (!why.empty()) return "line " + std::to_string(number) + ": " + why;
    // Lines beyond the twentieth set have been parsed by now, so a bad glyph there still refuses
    // the whole file.
    if (taken == kMostGlyphSets) {
      ++left_out;
      continue;
    }
    for (int g = 0; g < kGlyphsInSet; ++g) sets.glyphs[taken][g] = glyphs[g];
    ++taken;
  }
  note.clear();
  // Comments alone: the sets stay as they were.
  if (taken == 0) return "";
  sets.count = taken;
  sets.current = 0;
  out = sets;
  note = left_out == 0 ? std::string()
                       : "only the first " + std::to_string(kMostGlyphSets) + " sets are taken, " +
                             std::to_string(left_out) + " left out";
  return "";
}

std::string glyph_sets_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over and HOME is tried instead.
  if (config && *config == '/') return std::string(config) + "/vellumix/glyph-sets";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/vellumix/glyph-sets";
  return "";
}

int set_glyph(const GlyphSets& sets, int index) { return sets.glyphs[sets.current][index]; }

// The inner remainder can be negative, so count is added and the remainder taken again: from set 0
// of 10, a step of -1 gives -1, then 9.
void step_glyph_set(GlyphSets& sets, int by) { sets.current = ((sets.current + by) % sets.count + sets.count) % sets.count; }
