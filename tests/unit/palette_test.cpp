/*
 * Checks the palette code: the RGB values of the sixteen PC colours, the nearest entry in the
 * xterm 256-colour table, the choice of colour depth from two terminal settings, and the SGR
 * parameters written for each depth. Expected colours and distances come from the reference
 * helpers, apart from the code under test. The SGR tests go through one helper that also watches
 * the output buffer.
 */
#include "vga/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/reference_colours.h"

namespace {

using vga::ColourDepth;

using support::kPcPalette;
using support::nearest_xterm256_distance;
using support::rgb_distance;
using support::xterm256_rgb;

// Returns the bare parameters, such as "38;5;" and an index. The buffer is filled with '#' first,
// so a byte written just past the returned length, even a terminating zero, is noticed.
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
  for (int c = 0; c < 16; ++c) EXPECT_EQ(vga::pc_rgb(c), kPcPalette[c]) << "colour " << c;
}

TEST(Palette, NearestCubeColourOfEveryPcColourAndSomeOthers) {
  std::vector<uint32_t> colours(std::begin(kPcPalette), std::end(kPcPalette));
  // Includes exact hits, such as 0x808080 on the grey ramp (8 + 10 * 12 = 128) and 0x5F87AF in the
  // cube, as well as colours that lie between entries.
  colours.insert(colours.end(), {0x808080, 0x0A0A0A, 0xEEEEEE, 0x5F87AF, 0x123456, 0xFE0102});
  for (uint32_t rgb : colours) {
    // The first sixteen entries are out of bounds because terminals let users change them. These
    // are ASSERTs, so an index out of range never reaches xterm256_rgb.
    int index = vga::nearest_xterm256(rgb);
    ASSERT_GE(index, 16) << std::hex << rgb;
    ASSERT_LE(index, 255) << std::hex << rgb;
    // Distances are compared rather than indexes, so either of two equally near entries passes.
    EXPECT_EQ(rgb_distance(rgb, xterm256_rgb(index)), nearest_xterm256_distance(rgb)) << std::hex << rgb;
  }
}

TEST(Palette, ExactCubeAndRampColoursMapToThemselves) {
  // Black and white are in the cube as 16 and 231, never the themable 0 and 15.
  EXPECT_EQ(vga::nearest_xterm256(0x000000), 16);
  EXPECT_EQ(vga::nearest_xterm256(0xFFFFFF), 231);
  // No two entries from 16 to 255 share a colour, so here the index itself can be compared.
  for (int index : {17, 52, 124, 196, 244, 255}) EXPECT_EQ(vga::nearest_xterm256(xterm256_rgb(index)), index);
}

TEST(Palette, ColourDepthFromTermAndColorterm) {
  // The second setting wins when it is exactly truecolor or 24bit in any letter case; "truecolors"
  // and "24" do not count. Otherwise the 256-colour names in the first decide, and null acts like
  // empty.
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
  // Colour 1 becomes 34 and its bright partner 9 becomes 94; as backgrounds they are 10 higher, 44
  // and 104.
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(sgr(ColourDepth::Basic16, c, false), std::to_string(fg[c])) << "colour " << c;
    EXPECT_EQ(sgr(ColourDepth::Basic16, c, true), std::to_string(fg[c] + 10)) << "colour " << c;
  }
}

TEST(Palette, TrueColourSgrGivesThePaletteExactly) {
  // Written out by hand, so one case does not depend on the shifts below: 0xAA, 0x55, 0x00 is 170,
  // 85, 0.
  EXPECT_EQ(sgr(ColourDepth::TrueColour, 6, false), "38;2;170;85;0");
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = kPcPalette[c];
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
    // Only agreement with nearest_xterm256 is checked here; whether that index is the nearest is
    // settled by the distance test above.
    std::string index = std::to_string(vga::nearest_xterm256(kPcPalette[c]));
    EXPECT_EQ(sgr(ColourDepth::Cube256, c, false), "38;5;" + index) << "colour " << c;
    EXPECT_EQ(sgr(ColourDepth::Cube256, c, true), "48;5;" + index) << "colour " << c;
  }
}

}  // namespace
