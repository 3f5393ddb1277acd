// Pictures made into cells: a picture that is exactly a screen's drawing
// comes back as that screen, each option does what it says, nothing
// blinks, and what can't be read whole is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "picture/convert.h"
#include "tests/support/picture_encoders.h"
#include "vga/palette.h"
#include "vga/rom_font.h"
#include "vga/text_raster.h"

namespace {

using picture::ConvertOptions;
using support::Rgba;
using Bytes = std::vector<uint8_t>;

// The glyph's pixels at this cell width, 9th column as text mode draws it.
std::array<uint16_t, 16> mask_of(int glyph, int width) {
  std::array<uint16_t, 16> m{};
  for (int r = 0; r < 16; ++r) {
    unsigned bits = vga::kRomFont[glyph * 16 + r];
    m[static_cast<size_t>(r)] =
        static_cast<uint16_t>(width == 8 ? bits : bits << 1 | ((glyph >= 0xC0 && glyph <= 0xDF) ? (bits & 1) : 0));
  }
  return m;
}

// Glyphs no other glyph draws the same at this width, neither blank nor full:
// with a bright foreground on a different background, the cell's drawing
// is no other cell's.
std::vector<int> unmistakable_glyphs(int width) {
  std::map<std::array<uint16_t, 16>, int> seen;
  for (int g = 0; g < 256; ++g) ++seen[mask_of(g, width)];
  std::vector<int> out;
  const uint16_t full = static_cast<uint16_t>((1u << width) - 1);
  for (int g = 0; g < 256; ++g) {
    auto m = mask_of(g, width);
    bool empty = std::all_of(m.begin(), m.end(), [](uint16_t v) { return v == 0; });
    bool solid = std::all_of(m.begin(), m.end(), [full](uint16_t v) { return v == full; });
    if (seen[m] == 1 && !empty && !solid) out.push_back(g);
  }
  return out;
}

Bytes random_screen(int width, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int> glyphs = unmistakable_glyphs(width);
  Bytes s(4000);
  for (int cell = 0; cell < 2000; ++cell) {
    int fg = 8 + static_cast<int>(random() % 8), bg = static_cast<int>(random() % 8);
    s[cell * 2] = static_cast<uint8_t>(glyphs[random() % glyphs.size()]);
    s[cell * 2 + 1] = static_cast<uint8_t>(bg << 4 | fg);
  }
  return s;
}

Bytes converted(const Bytes& file, const ConvertOptions& o, int columns = 80, int rows = 25) {
  picture::Converted c = picture::convert_picture_file(file.data(), file.size(), columns, rows, o);
  EXPECT_EQ(c.error, "");
  return c.cells;
}

// Cells that differ, as "col,row".
std::string differences(const Bytes& a, const Bytes& b) {
  std::string out;
  int shown = 0;
  for (size_t cell = 0; cell * 2 < std::min(a.size(), b.size()); ++cell) {
    if (a[cell * 2] == b[cell * 2] && a[cell * 2 + 1] == b[cell * 2 + 1]) continue;
    if (++shown > 5) break;
    out += std::to_string(cell % 80 + 1) + "," + std::to_string(cell / 80 + 1) + " ";
  }
  return out;
}

class ExactCells : public ::testing::TestWithParam<int> {};

TEST_P(ExactCells, APictureDrawnFromCellsConvertsBackToThem) {
  const int width = GetParam();
  ASSERT_GT(unmistakable_glyphs(width).size(), 150u);
  ConvertOptions o;
  o.cell_width = width;
  for (unsigned seed : {1u, 2u}) {
    Bytes screen = random_screen(width, seed);
    Rgba drawn = support::drawn_screen(screen.data(), width);
    ASSERT_EQ(drawn.width, 80 * width);
    Bytes from_png = converted(support::png_of(drawn), o);
    EXPECT_EQ(from_png, screen) << differences(from_png, screen);
    Bytes from_gif = converted(support::gif_of({drawn}), o);
    EXPECT_EQ(from_gif, screen) << differences(from_gif, screen);
  }
}

INSTANTIATE_TEST_SUITE_P(CellWidths, ExactCells, ::testing::Values(9, 8));

// Noise in every colour, under every choice of the options.
TEST(PictureConvert, NothingConvertedBlinks) {
  std::mt19937 random(7);
  Rgba noise = support::solid(301, 177, 0);
  for (uint8_t& v : noise.pixels) v = static_cast<uint8_t>(random());
  Bytes file = support::png_of(noise);
  int tried = 0;
  for (int width : {8, 9})
    for (auto fit : {picture::Fit::Contain, picture::Fit::Cover, picture::Fit::Stretch})
      for (auto glyphs : {picture::Glyphs::All, picture::Glyphs::Blocks, picture::Glyphs::Ascii})
        for (auto dither : {picture::Dither::None, picture::Dither::Diffuse}) {
          ConvertOptions o{width, fit, picture::Aspect::Square, glyphs, dither};
          Bytes cells = converted(file, o);
          ASSERT_EQ(cells.size(), 4000u);
          for (size_t i = 1; i < cells.size(); i += 2) ASSERT_LT(cells[i], 0x80) << "cell " << i / 2;
          ++tried;
        }
  EXPECT_EQ(tried, 36);
}

// The drawing of cells, in RGB.
std::vector<uint8_t> drawing(const Bytes& cells, int width = 9) {
  vga::RasterOptions o;
  o.cell_width = width;
  std::vector<uint8_t> rgb(static_cast<size_t>(vga::frame_width(o)) * 400 * 3);
  vga::render_rgb(cells.data(), o, rgb.data(), static_cast<size_t>(vga::frame_width(o)) * 3);
  return rgb;
}

uint32_t pixel(const std::vector<uint8_t>& rgb, int x, int y, int frame_width = 720) {
  const uint8_t* p = &rgb[(static_cast<size_t>(y) * frame_width + x) * 3];
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// Pixels of row y from x on that are this colour, up to the first that is not.
int run_of(const std::vector<uint8_t>& rgb, int y, int x, uint32_t colour) {
  int n = 0;
  while (x + n < 720 && pixel(rgb, x + n, y) == colour) ++n;
  return n;
}

// A 200x100 picture: a red stripe down its left 20 columns, the rest white.
Rgba striped() {
  Rgba p = support::solid(200, 100, 0xFFFFFF);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 20; ++x) p.at(x, y)[0] = 0xFF, p.at(x, y)[1] = 0x55, p.at(x, y)[2] = 0x55;
  return p;
}

struct FitCase {
  const char* name;
  picture::Fit fit;
  int stripe;      // the red stripe's width on the screen, in pixels
  bool top_black;  // the first pixel rows are a bar
};

class Fits : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fits, PlaceThePictureAsTheyShould) {
  const FitCase& c = GetParam();
  ConvertOptions o;
  o.fit = c.fit;
  std::vector<uint8_t> shown = drawing(converted(support::png_of(striped()), o));
  // 2:1 onto 9:5: contain keeps the whole width with 20-pixel bars above
  // and below; cover crops 10 of 200 columns each side; stretch keeps all.
  EXPECT_NEAR(run_of(shown, 200, 0, 0xFF5555), c.stripe, 9) << c.name;
  EXPECT_EQ(pixel(shown, 360, 2), c.top_black ? 0x000000u : 0xFFFFFFu);
  EXPECT_EQ(pixel(shown, 360, 200), 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Options, Fits,
                         ::testing::Values(FitCase{"contain", picture::Fit::Contain, 72, true},
                                           FitCase{"cover", picture::Fit::Cover, 40, false},
                                           FitCase{"stretch", picture::Fit::Stretch, 72, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PictureConvert, DosAspectShowsASquareAsASquareOnA43Screen) {
  Bytes square = support::png_of(support::solid(300, 300, 0xFFFFFF));
  ConvertOptions o;
  std::vector<uint8_t> plain = drawing(converted(square, o));
  o.aspect = picture::Aspect::Dos;
  std::vector<uint8_t> dos = drawing(converted(square, o));
  auto white_width = [](const std::vector<uint8_t>& rgb) {
    int n = 0;
    for (int x = 0; x < 720; ++x) n += pixel(rgb, x, 200) == 0xFFFFFF;
    return n;
  };
  // Square pixels: 400 wide. A 4:3 screen's pixels are 0.74 as wide as
  // tall, so the square takes 400 / 0.74 = 540.
  EXPECT_NEAR(white_width(plain), 400, 9);
  EXPECT_NEAR(white_width(dos), 540, 9);
}

struct GlyphCase {
  const char* name;
  picture::Glyphs set;
  std::set<int> allowed;  // empty: any
};

class GlyphSets : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphSets, UseOnlyTheirGlyphs) {
  const GlyphCase& c = GetParam();
  std::mt19937 random(3);
  Rgba noise = support::solid(160, 100, 0);
  for (uint8_t& v : noise.pixels) v = static_cast<uint8_t>(random() | 0x0F);
  ConvertOptions o;
  o.glyphs = c.set;
  Bytes cells = converted(support::png_of(noise), o);
  std::set<int> used;
  for (size_t i = 0; i < cells.size(); i += 2) used.insert(cells[i]);
  if (c.allowed.empty()) {
    EXPECT_GT(used.size(), 40u) << "all glyphs used so few";
  } else {
    for (int g : used) EXPECT_TRUE(c.allowed.count(g)) << c.name << " used " << g;
    EXPECT_GT(used.size(), 1u);
  }
}

std::set<int> ascii() {
  std::set<int> s;
  for (int g = 32; g <= 126; ++g) s.insert(g);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Options, GlyphSets,
    ::testing::Values(GlyphCase{"all", picture::Glyphs::All, {}},
                      GlyphCase{"blocks", picture::Glyphs::Blocks, {32, 176, 177, 178, 219, 223, 220, 221, 222, 254, 22}},
                      GlyphCase{"shades", picture::Glyphs::Shades, {32, 176, 177, 178, 219}},
                      GlyphCase{"half", picture::Glyphs::Half, {32, 223, 220, 219}},
                      GlyphCase{"ascii", picture::Glyphs::Ascii, ascii()}),
    [](const auto& i) { return std::string(i.param.name); });

double linear(uint8_t v) {
  double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The mean of the drawing's green, in linear light.
double mean_green(const std::vector<uint8_t>& rgb) {
  double sum = 0;
  for (size_t i = 1; i < rgb.size(); i += 3) sum += linear(rgb[i]);
  return sum / (rgb.size() / 3);
}

TEST(PictureConvert, DiffusionCarriesTheErrorOnSoTheMeanComesCloser) {
  // A green between the palette's: no one half-block cell shows it.
  const uint8_t level = 0x30;
  Bytes file = support::png_of(support::solid(720, 400, uint32_t{level} << 8));
  ConvertOptions o;
  o.glyphs = picture::Glyphs::Half;
  Bytes plain = converted(file, o);
  o.dither = picture::Dither::Diffuse;
  Bytes diffused = converted(file, o);
  std::set<std::pair<int, int>> plain_cells, diffused_cells;
  for (size_t i = 0; i < 4000; i += 2) {
    plain_cells.insert({plain[i], plain[i + 1]});
    diffused_cells.insert({diffused[i], diffused[i + 1]});
  }
  EXPECT_EQ(plain_cells.size(), 1u);
  EXPECT_GT(diffused_cells.size(), 1u);
  double want = linear(level);
  EXPECT_LT(std::abs(mean_green(drawing(diffused)) - want), std::abs(mean_green(drawing(plain)) - want) / 4);
}

TEST(PictureConvert, TransparentPixelsAreBlack) {
  Bytes clear_png = support::png_of(support::solid(100, 100, 0xFFFFFF, 0));
  Rgba white = support::solid(100, 100, 0xFFFFFF);
  Bytes clear_gif = support::gif_of({white}, 0);  // white is its one colour, index 0
  for (const Bytes* file : {&clear_png, &clear_gif}) {
    std::vector<uint8_t> shown = drawing(converted(*file, {}));
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](uint8_t v) { return v == 0; }));
  }
  // Half clear: the colour halfway to black, in linear light (the nearest
  // in OKLab is light grey, 0.40).
  Bytes half = support::png_of(support::solid(100, 100, 0xFFFFFF, 128));
  ConvertOptions stretched;
  stretched.fit = picture::Fit::Stretch;
  std::vector<uint8_t> shown = drawing(converted(half, stretched));
  EXPECT_NEAR(mean_green(shown), 0.5, 0.12);
}

TEST(PictureConvert, AGifGivesItsFirstFrame) {
  Bytes gif = support::gif_of({support::solid(90, 50, 0xAA0000), support::solid(90, 50, 0x0000AA)});
  ConvertOptions o;
  o.fit = picture::Fit::Stretch;
  Bytes cells = converted(gif, o);
  std::vector<uint8_t> shown = drawing(cells);
  for (int y : {0, 200, 399})
    for (int x : {0, 360, 719}) EXPECT_EQ(pixel(shown, x, y), 0xAA0000u) << x << "," << y;
}

// Each row its own colour: a row out of place shows.
TEST(PictureConvert, AGifsRowsComeInTheirPlaceInterlacedOrNot) {
  Rgba rows = support::solid(6, 37, 0);
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 6; ++x) rows.at(x, y)[0] = static_cast<uint8_t>(y * 6), rows.at(x, y)[1] = static_cast<uint8_t>(x * 30);
  for (bool interlaced : {false, true}) {
    Bytes gif = support::gif_of({rows}, -1, interlaced);
    picture::Read read = picture::read_picture(gif.data(), gif.size());
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.picture.width, 6);
    EXPECT_EQ(read.picture.height, 37);
    EXPECT_EQ(read.picture.rgba, rows.pixels) << (interlaced ? "interlaced" : "in order");
  }
}

TEST(PictureConvert, AJpegIsRead) {
  // Left half black, right half white, as a JPEG keeps it.
  Rgba halves = support::solid(720, 400, 0);
  for (int y = 0; y < 400; ++y)
    for (int x = 360; x < 720; ++x) std::fill_n(halves.at(x, y), 3, 0xFF);
  std::vector<uint8_t> shown = drawing(converted(support::jpeg_of(halves, 95), {}));
  for (int y : {8, 200, 392}) {
    EXPECT_EQ(pixel(shown, 100, y), 0x000000u);
    EXPECT_EQ(pixel(shown, 600, y), 0xFFFFFFu);
  }
}

TEST(PictureConvert, ABlockTheSizeOfARegion) {
  Bytes file = support::png_of(support::solid(40, 40, 0x0000AA));
  Bytes cells = converted(file, {}, 20, 10);
  ASSERT_EQ(cells.size(), 20u * 10 * 2);
  // 180x160 pixels; a square in the middle, 160 wide: the edges are bars.
  auto shows = [&cells](int column, int row) {
    std::vector<uint8_t> screen(4000, 0);
    for (int r = 0; r < 10; ++r) std::copy_n(&cells[r * 40], 40, &screen[r * 160]);
    return pixel(drawing(screen), column * 9 + 4, row * 16 + 8);
  };
  EXPECT_EQ(shows(0, 0), 0x000000u) << "a bar";
  EXPECT_EQ(shows(10, 5), 0x0000AAu) << "the middle";
  EXPECT_EQ(shows(19, 9), 0x000000u) << "a bar";
}

struct Refusal {
  const char* name;
  Bytes file;
  std::string reason;  // the start of the error
  friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
};

Bytes cut(Bytes b, size_t keep) {
  b.resize(keep);
  return b;
}

Bytes flipped(Bytes b, size_t at) {
  b[at] ^= 0x40;
  return b;
}

// A PNG header alone, claiming a size.
Bytes png_header(uint32_t width, uint32_t height) {
  Bytes b = support::png_of(support::solid(1, 1, 0));
  for (int i = 0; i < 4; ++i) {
    b[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    b[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  // The header's checksum, over its type and data.
  uint32_t crc = 0xFFFFFFFF;
  for (int i = 12; i < 29; ++i) {
    crc ^= b[static_cast<size_t>(i)];
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  crc ^= 0xFFFFFFFF;
  for (int i = 0; i < 4; ++i) b[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return b;
}

Bytes gif_header(uint16_t width, uint16_t height) {
  Bytes b = support::gif_of({support::solid(2, 2, 0xFFFFFF)});
  b[6] = static_cast<uint8_t>(width), b[7] = static_cast<uint8_t>(width >> 8);
  b[8] = static_cast<uint8_t>(height), b[9] = static_cast<uint8_t>(height >> 8);
  return b;
}

std::vector<Refusal> refusals() {
  Rgba picture = support::solid(64, 48, 0x336699);
  for (int y = 0; y < 48; ++y) picture.at(y, y)[0] = 0xFF;
  Bytes png = support::png_of(picture), gif = support::gif_of({picture}), jpeg = support::jpeg_of(picture, 90);
  return {
      {"PngCutShort", cut(png, png.size() - 20), "damaged PNG"},
      {"PngBadChecksum", flipped(png, 40), "damaged PNG"},
      {"GifCutShort", cut(gif, gif.size() - 12), "damaged GIF"},
      {"JpegCutShort", cut(jpeg, jpeg.size() / 2), "damaged JPEG"},
      {"PngTooWide", png_header(16385, 10), "the picture is 16385x10 pixels; at most 16384 a side"},
      {"PngTooTall", png_header(10, 20000), "the picture is 10x20000 pixels"},
      {"GifTooWide", gif_header(16385, 2), "the picture is 16385x2 pixels"},
      {"NotAPicture", Bytes(5000, 'x'), "not a PNG, JPEG or GIF picture"},
      {"AScreenIsNoPicture", [] { Bytes b = support::png_of(support::solid(8, 8, 0)); b.resize(4000); return b; }(),
       "not a PNG, JPEG or GIF picture"},
  };
}

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, GivesTheReasonAndNoCells) {
  const Refusal& c = GetParam();
  picture::Converted r = picture::convert_picture_file(c.file.data(), c.file.size(), 80, 25, {});
  EXPECT_EQ(r.error.rfind(c.reason, 0), 0u) << r.error;
  EXPECT_TRUE(r.cells.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, Refused, ::testing::ValuesIn(refusals()),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PictureConvert, TheKindIsToldByContentAndAScreenIsAlwaysAScreen) {
  Bytes png = support::png_of(support::solid(8, 8, 0));
  EXPECT_EQ(picture::kind_of(png.data(), png.size()), picture::Kind::Png);
  EXPECT_EQ(picture::kind_of(png.data(), 4000), picture::Kind::None);
  Bytes gif = support::gif_of({support::solid(8, 8, 0)});
  EXPECT_EQ(picture::kind_of(gif.data(), gif.size()), picture::Kind::Gif);
  Bytes jpeg = support::jpeg_of(support::solid(8, 8, 0), 80);
  EXPECT_EQ(picture::kind_of(jpeg.data(), jpeg.size()), picture::Kind::Jpeg);
}

}  // namespace
