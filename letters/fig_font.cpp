/*
 * Reads a font in one pass over its lines, after unpacking it when it is a ZIP archive. The header
 * gives the height, the layout and the number of comment lines to step over; then come the
 * required glyphs in fixed order, with no tags, and after them glyphs that each follow a line with
 * their character code. One line counter runs through all of this, so every glyph must use up
 * exactly the font's height in lines. A bad header is refused with a reason, while a file that
 * ends early just gives empty rows.
 */
#include "letters/fig_font.h"

#include <cstdlib>
#include <string_view>

#include "letters/zip_entry.h"
#include "vga/cp437_text.h"

namespace letters {
namespace {

// 16 MiB, the size limit handed to first_zip_entry for the unpacked font.
constexpr size_t kLargestFont = size_t{16} << 20;

// The lines are views into `bytes`, which must outlive them. A final newline adds no empty line,
// and a carriage return stays at the end of its line until glyph_row trims it.
std::vector<std::string_view> lines_of(const std::vector<uint8_t>& bytes) {
  std::vector<std::string_view> lines;
  std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    lines.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A line as code points: UTF-8, or Latin-1 when it is not UTF-8.
std::u32string decoded(std::string_view line) {
  std::u32string out;
  size_t at = 0;
  uint32_t cp = 0;
  while (at < line.size()) {
    if (!vga::next_utf8(line, at, cp)) {
      // One bad sequence makes the whole line Latin-1, so what was decoded so far is thrown away.
      out.clear();
      // Going through unsigned char keeps a byte such as 0xE4 at 228 where char is signed, instead
      // of a huge code point.
      for (char c : line) out += static_cast<char32_t>(static_cast<unsigned char>(c));
      return out;
    }
    out += static_cast<char32_t>(cp);
  }
  return out;
}

bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A glyph row as figlet keeps it: trailing white space off, then every
// trailing copy of the last character left (the end mark).
std::u32string glyph_row(std::string_view line) {
  std::u32string row = decoded(line);
  while (!row.empty() && is_space(row.back())) row.pop_back();
  // A row ending in "/ @@" loses both marks but keeps the blank before them, which belongs to the
  // glyph's width. A row made of one repeated character becomes empty.
  if (!row.empty()) {
    char32_t mark = row.back();
    while (!row.empty() && row.back() == mark) row.pop_back();
  }
  return row;
}

// A whole number as scanf's %d reads it; false when none starts here.
bool scan_int(std::string_view s, size_t& at, long& value) {
  while (at < s.size() && is_space(static_cast<unsigned char>(s[at]))) ++at;
  size_t start = at;
  bool negative = false;
  if (at < s.size() && (s[at] == '-' || s[at] == '+')) negative = s[at++] == '-';
  size_t digits = at;
  long v = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
    // Once v reaches 100000000 further digits are read but not added, so it stays below 1000000000
    // and fits a 32-bit long.
    if (v < 100000000) v = v * 10 + (s[at] - '0');
    ++at;
  }
  if (at == digits) {
    at = start;
    return false;
  }
  value = negative ? -v : v;
  return true;
}

// A code tag as scanf's %li reads it: decimal, 0x hexadecimal, 0 octal.
bool scan_code(std::string_view s, long& value) {
  // strtol needs a terminated string, which a view is not. With base 0, "65", "0x41" and "0101"
  // all give 65.
  std::string text(s.substr(0, 64));
  const char* begin = text.c_str();
  char* end = nullptr;
  long v = std::strtol(begin, &end, 0);
  if (end == begin) return false;
  value = v;
  return true;
}

}  // namespace

// The order matters: read_fig_font takes the untagged glyphs from the file in this sequence, 95
// printable characters and then seven letters. The list is built on the first call.
const std::vector<char32_t>& required_characters() {
  static const std::vector<char32_t> chars = [] {
    std::vector<char32_t> c;
    for (char32_t ch = 32; ch <= 126; ++ch) c.push_back(ch);
    for (char32_t ch : {196, 214, 220, 228, 246, 252, 223}) c.push_back(ch);
    return c;
  }();
  return chars;
}

bool read_fig_font(const std::vector<uint8_t>& file, FigFont& font, std::string& error) {
  // The fields are filled only after all header checks, so a refused file leaves a default font.
  font = FigFont{};
  std::vector<uint8_t> unpacked;
  const std::vector<uint8_t>* bytes = &file;
  if (looks_like_zip(file)) {
    if (!first_zip_entry(file, kLargestFont, unpacked, error)) return false;
    bytes = &unpacked;
  }
  std::vector<std::string_view> lines = lines_of(*bytes);
  // Six bytes are the least that can hold the four-letter signature, one more character and the
  // hardblank at offset 5.
  if (lines.empty() || lines[0].size() < 6 ||
      (lines[0].substr(0, 4) != "flf2" && lines[0].substr(0, 4) != "tlf2")) {
    error = "not a FIGlet or TOIlet font (no flf2a or tlf2a header)";
    return false;
  }
  std::string_view header = lines[0];
  size_t at = 5;
  uint32_t hardblank = 0;
  if (!vga::next_utf8(header, at, hardblank)) hardblank = static_cast<unsigned char>(header[5]);
  long height = 0, baseline = 0, longest = 0, old_layout = 0, comments = 0, direction = 0, full_layout = 0;
  // The hardblank counts as the first value. "flf2a$ 6 5 20 15 3" gives 5, just enough; a
  // direction makes it 6 and a full layout 7.
  int read = 1;
  for (long* field : {&height, &baseline, &longest, &old_layout, &comments, &direction, &full_layout}) {
    if (!scan_int(header, at, *field)) break;
    // The baseline is not counted, as figlet skips it.
    if (field != &baseline) ++read;
  }
  if (read < 5) {
    error = "the font's header is incomplete";
    return false;
  }
  // With at least one row, the layout code can take a glyph's width from its first row.
  if (height < 1) height = 1;
  if (height > 1000) {
    error = "the font's height is too large";
    return false;
  }
  font.hardblank = static_cast<char32_t>(hardblank);
  font.height = static_cast<int>(height);
  font.right_to_left = read >= 6 && direction == 1;
  // An old layout of 15 becomes 15 | 128 = 143, 0 becomes kKern, and -1 becomes 0, full width.
  if (read < 7) {
    // An old header: its one layout number stands for the new one.
    if (old_layout == 0) full_layout = kKern;
    else if (old_layout < 0) full_layout = 0;
    else full_layout = (old_layout & 31) | kSmush;
  }
  font.layout = static_cast<int>(full_layout);

  size_t line = 1 + static_cast<size_t>(comments < 0 ? 0 : comments);
  // Adds font.height rows whatever happens, empty ones past the end of the file, because the
  // layout code indexes every row of a glyph.
  auto read_glyph = [&](char32_t code) {
    std::vector<std::u32string> rows;
    for (int r = 0; r < font.height; ++r) {
      rows.push_back(line < lines.size() ? glyph_row(lines[line]) : std::u32string());
      ++line;
    }
    font.glyphs[code] = std::move(rows);
  };
  for (char32_t code : required_characters()) read_glyph(code);
  while (line < lines.size()) {
    long code = 0;
    bool tagged = scan_code(lines[line], code);
    ++line;
    if (!tagged) continue;
    // The glyph of an unusable code is stepped over whole; otherwise its rows would be tried as
    // code tags.
    if (code < 0 || code > 0x10FFFF) {
      line += static_cast<size_t>(font.height);
      continue;
    }
    read_glyph(static_cast<char32_t>(code));
  }
  return true;
}

}  // namespace letters
