#include "vga/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vga::ColourDepth;

constexpr uint32_t kExpectedPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// xterm's colours 16-255, built here from their definition.
uint32_t cube_rgb(int index) {
  static const int levels[6] = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  int i = index - 16;
  return static_cast<uint32_t>(levels[i / 36]) << 16 |
         static_cast<uint32_t>(levels[i / 6 % 6]) << 8 | static_cast<uint32_t>(levels[i % 6]);
}

long distance(uint32_t a, uint32_t b) {
  long d = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    long x = static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

long best_distance(uint32_t rgb) {
  long best = -1;
  for (int i = 16; i < 256; ++i)
    if (best < 0 || distance(rgb, cube_rgb(i)) < best) best = distance(rgb, cube_rgb(i));
  return best;
}

std::string sgr(ColourDepth depth, int colour, bool background) {
  char buf[64];
  std::fill(std::begin(buf), std::end(buf), '#');
  int len = vga::sgr_colour(depth, colour, background, buf);
  EXPECT_GT(len, 0);
  EXPECT_LT(len, 32);
  EXPECT_EQ(buf[len], '#') << "wrote past the length it returned";
  return std::string(buf, static_cast<size_t>(len));
}

TEST(Palette, PcColoursAreTheTextModePalette) {
  for (int c = 0; c < 16; ++c) EXPECT_EQ(vga::pc_rgb(c), kExpectedPalette[c]) << "colour " << c;
}

TEST(Palette, NearestCubeColourOfEveryPcColourAndSomeOthers) {
  std::vector<uint32_t> colours(std::begin(kExpectedPalette), std::end(kExpectedPalette));
  colours.insert(colours.end(), {0x808080, 0x0A0A0A, 0xEEEEEE, 0x5F87AF, 0x123456, 0xFE0102});
  for (uint32_t rgb : colours) {
    int index = vga::nearest_xterm256(rgb);
    ASSERT_GE(index, 16) << std::hex << rgb;
    ASSERT_LE(index, 255) << std::hex << rgb;
    EXPECT_EQ(distance(rgb, cube_rgb(index)), best_distance(rgb)) << std::hex << rgb;
  }
}

TEST(Palette, ExactCubeAndRampColoursMapToThemselves) {
  // Black and white are in the cube as 16 and 231, never the themable 0 and 15.
  EXPECT_EQ(vga::nearest_xterm256(0x000000), 16);
  EXPECT_EQ(vga::nearest_xterm256(0xFFFFFF), 231);
  for (int index : {17, 52, 124, 196, 244, 255}) EXPECT_EQ(vga::nearest_xterm256(cube_rgb(index)), index);
}

TEST(Palette, ColourDepthFromTermAndColorterm) {
  struct Case {
    const char* term;
    const char* colorterm;
    ColourDepth expected;
  } cases[] = {
      {nullptr, nullptr, ColourDepth::Basic16},
      {"", "", ColourDepth::Basic16},
      {"xterm", nullptr, ColourDepth::Basic16},
      {"xterm-color", "", ColourDepth::Basic16},
      {"xterm-256color", nullptr, ColourDepth::Cube256},
      {"screen-256color", "", ColourDepth::Cube256},
      {"rxvt-256colour", nullptr, ColourDepth::Cube256},
      {"xterm-256color", "truecolor", ColourDepth::TrueColour},
      {"xterm", "24bit", ColourDepth::TrueColour},
      {nullptr, "TrueColor", ColourDepth::TrueColour},
      {"", "24BIT", ColourDepth::TrueColour},
      {"xterm-256color", "yes", ColourDepth::Cube256},
      {"xterm", "truecolors", ColourDepth::Basic16},
      {"xterm", "24", ColourDepth::Basic16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vga::choose_colour_depth(c.term, c.colorterm), c.expected)
        << (c.term ? c.term : "(null)") << " / " << (c.colorterm ? c.colorterm : "(null)");
}

TEST(Palette, SixteenColourSgrFollowsAnsiOrder) {
  // PC blue is bit 0, ANSI blue is 4: the low three bits are reversed.
  const int fg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(sgr(ColourDepth::Basic16, c, false), std::to_string(fg[c])) << "colour " << c;
    EXPECT_EQ(sgr(ColourDepth::Basic16, c, true), std::to_string(fg[c] + 10)) << "colour " << c;
  }
}

TEST(Palette, TrueColourSgrGivesThePaletteExactly) {
  EXPECT_EQ(sgr(ColourDepth::TrueColour, 6, false), "38;2;170;85;0");
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = kExpectedPalette[c];
    for (bool background : {false, true}) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%s;2;%u;%u;%u", background ? "48" : "38",
                    rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
      EXPECT_EQ(sgr(ColourDepth::TrueColour, c, background), expected) << "colour " << c;
    }
  }
}

TEST(Palette, CubeSgrNamesTheNearestIndex) {
  for (int c = 0; c < 16; ++c) {
    std::string index = std::to_string(vga::nearest_xterm256(kExpectedPalette[c]));
    EXPECT_EQ(sgr(ColourDepth::Cube256, c, false), "38;5;" + index) << "colour " << c;
    EXPECT_EQ(sgr(ColourDepth::Cube256, c, true), "48;5;" + index) << "colour " << c;
  }
}

}  // namespace
