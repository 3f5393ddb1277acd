/*
 * Turns a picture file into screen cells and lays them over a rectangle of a 4000-byte screen. The
 * option words and the region are parsed into values first, and only then is the picture read. Its
 * cells are converted for the size of the region and copied row by row onto a blank or a given
 * screen, so cells outside the region keep what that screen held.
 */
#include "tools/convert_command.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "picture/convert.h"
#include "screen/escaped_text.h"
#include "tools/endoom_files.h"

namespace endoom {
namespace {

// One of the words an option takes; its place among them.
size_t word_of(bool given, const std::string& value, const char* option, std::initializer_list<const char*> words) {
  // Without the option the first word counts, so the first in each list is the default. options_of
  // casts the returned place to an enum, so the words must stand in the order of its enumerators.
  if (!given) return 0;
  size_t i = 0;
  std::string list;
  for (const char* w : words) {
    if (value == w) return i;
    // Three words read "contain, cover or stretch", two read "square or dos".
    list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(w);
    ++i;
  }
  fail(kBadCommandLine, std::string(option) + " takes " + list + ", not " + quoted(value));
}

struct Region {
  int column = 0, row = 0, columns = 80, rows = 25;  // from 0
};

// COL,ROW,W,H: the first cell from 1, and the size; all on the screen.
Region region_of(const Command& c) {
  Region r;
  if (!c.has_region) return r;
  long long v[4];
  int n = 0;
  size_t at = 0;
  const std::string& t = c.region;
  // `at` may equal the length, so after a trailing comma an empty part is read and refused:
  // "1,1,80," stops with three numbers.
  while (n < 4 && at <= t.size()) {
    size_t end = t.find(',', at);
    std::string part = t.substr(at, end == std::string::npos ? std::string::npos : end - at);
    bool digits = !part.empty() && part.size() <= 3 &&
                  std::all_of(part.begin(), part.end(), [](char d) { return d >= '0' && d <= '9'; });
    if (!digits) break;
    v[n++] = std::stoll(part);
    if (end == std::string::npos) {
      at = t.size() + 1;
      break;
    }
    at = end + 1;
  }
  // `at` gets past the length only when the last part ran to the end of the text, so a fourth
  // number followed by a comma is refused.
  bool whole = n == 4 && at == t.size() + 1;
  // 41,13,40,13 just fits: 41 + 40 - 1 = 80 and 13 + 13 - 1 = 25. At most three digits a number
  // keep the sums small.
  if (!whole || v[0] < 1 || v[1] < 1 || v[2] < 1 || v[3] < 1 || v[0] + v[2] - 1 > 80 || v[1] + v[3] - 1 > 25) {
    fail(kBadCommandLine, "--region takes COL,ROW,W,H: a rectangle of cells on the 80x25 screen, from 1,1 "
                          "(not " + quoted(t) + ")");
  }
  return {static_cast<int>(v[0] - 1), static_cast<int>(v[1] - 1), static_cast<int>(v[2]), static_cast<int>(v[3])};
}

picture::ConvertOptions options_of(const Command& c) {
  picture::ConvertOptions o;
  if (c.has_cell_width) {
    if (c.cell_width != "8" && c.cell_width != "9")
      fail(kBadCommandLine, "--cell-width takes 8 or 9, not " + quoted(c.cell_width));
    o.cell_width = c.cell_width == "8" ? 8 : 9;
  }
  o.fit = static_cast<picture::Fit>(word_of(c.has_fit, c.fit, "--fit", {"contain", "cover", "stretch"}));
  o.aspect = static_cast<picture::Aspect>(word_of(c.has_aspect, c.aspect, "--aspect", {"square", "dos"}));
  o.glyphs = static_cast<picture::Glyphs>(
      word_of(c.has_glyphs, c.glyphs, "--glyphs", {"all", "blocks", "shades", "half", "ascii"}));
  o.dither = static_cast<picture::Dither>(word_of(c.has_dither, c.dither, "--dither", {"none", "diffuse"}));
  return o;
}

}  // namespace

void convert(const Command& c) {
  // The command line first: nothing is read before it is checked.
  const picture::ConvertOptions options = options_of(c);
  const Region region = region_of(c);
  const std::string& path = c.operands[0];
  std::vector<uint8_t> file = read_whole_file(path, picture::kLargestFile);
  // A screen under the picture, or the blank.
  std::vector<uint8_t> screen(kScreenBytes, 0);
  if (c.has_onto) screen = read_screen_file(c.onto);
  // Goes by the size alone, before the content is looked at, so a screen given by mistake gets a
  // message that names the mix-up.
  if (file.size() == kScreenBytes) fail(kFileFailure, quoted(path) + ": a file of 4000 bytes is a screen, not a picture");
  picture::Converted converted = picture::convert_picture_file(file.data(), file.size(), region.columns, region.rows,
                                                               options);
  if (!converted.error.empty()) fail(kFileFailure, quoted(path) + ": " + converted.error);
  for (int r = 0; r < region.rows; ++r) {
    // Two bytes a cell. For region 41,13,40,13 the first row goes to (12 * 80 + 40) * 2 = 2000 and
    // the next to 2160, while the source moves on by 80 bytes.
    std::copy_n(converted.cells.begin() + static_cast<long>(r) * region.columns * 2, region.columns * 2,
                screen.begin() + (static_cast<long>(region.row + r) * 80 + region.column) * 2);
  }
  write_output(c.output, screen, c.force);
  std::printf("wrote %s\n", escaped(c.output).c_str());
}

}  // namespace endoom
