// Where the picture sits in the window and which cell a pixel lands on.
#include "window/layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks the arithmetic that turns a window size into a picture scale and position, and a window
// pixel into a text cell. The unscaled picture is 720x400 pixels, 80 by 25 cells of 9x16.
// place_picture gives the placement that cell_under and over_picture then read.
struct ScaleCase {
  const char* name;
  int room_w, room_h, scale;
  friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

// The smaller of width / 720 and height / 400 decides, rounded down and held between 1 and
// kMaxScale. 2159x2000 gives 2 and 5, so 2; 640x480 gives 0 across and is raised to 1.
constexpr ScaleCase kScales[] = {
    {"ExactlyOne", 720, 400, 1},
    {"SmallerThanOneIsOne", 640, 480, 1},
    {"FullHdIsTwo", 1920, 1080, 2},
    {"HeightDecides", 2880, 1000, 2},
    {"WidthDecides", 2159, 2000, 2},
    {"FourK", 3840, 2160, 5},
    {"HugeIsCapped", 100000, 100000, window::kMaxScale},
};

class FittingScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FittingScale, LargestWholeScaleThatFits) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(window::fitting_scale(c.room_w, c.room_h), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Rooms, FittingScale, ::testing::ValuesIn(kScales),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PlacePicture, CentredOnBlackAtAWholeScale) {
  window::Placement p = window::place_picture(1920, 1080);
  EXPECT_EQ(p.scale, 2);
  EXPECT_EQ(p.x, (1920 - 1440) / 2);
  EXPECT_EQ(p.y, (1080 - 800) / 2);
  window::Placement exact = window::place_picture(1440, 800);
  EXPECT_EQ(exact.x, 0);
  EXPECT_EQ(exact.y, 0);
  EXPECT_EQ(exact.scale, 2);
  window::Placement small = window::place_picture(700, 390);
  EXPECT_EQ(small.scale, 1);
  EXPECT_EQ(small.x, 0) << "a window smaller than the picture shows its top-left";
  EXPECT_EQ(small.y, 0);
}

// Columns and rows count from 1. The cell is clamped to the picture's edge, while over tells
// whether the pixel was really on it.
struct PixelCase {
  const char* name;
  int x, y, col, row;
  bool over;
  friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }
};

// The picture at scale 2 from (240, 140) in a 1920x1080 window: cells of
// 18x32 pixels.
constexpr PixelCase kPixels[] = {
    {"FirstPixel", 240, 140, 1, 1, true},
    {"LastPixelOfFirstCell", 240 + 17, 140 + 31, 1, 1, true},
    {"FirstPixelOfSecondCell", 240 + 18, 140 + 32, 2, 2, true},
    {"LastPixel", 240 + 1439, 140 + 799, 80, 25, true},
    {"LeftOfThePicture", 239, 400, 1, 9, false},
    {"FarLeftAndAbove", 0, 0, 1, 1, false},
    {"RightOfThePicture", 240 + 1440, 140 + 32 * 5, 80, 6, false},
    {"BelowThePicture", 240 + 18 * 40, 1079, 41, 25, false},
    {"OutsideTheWindow", -50, 5000, 1, 25, false},
};

class CellUnder : public ::testing::TestWithParam<PixelCase> {};

TEST_P(CellUnder, EightUnitsACellAsTheTerminalReportsAndTheLetterboxClamps) {
  const PixelCase& c = GetParam();
  window::Placement p = window::place_picture(1920, 1080);
  // 0 is no valid column or row, so a result left unset would be noticed.
  int col = 0, row = 0;
  // For BelowThePicture, (1079 - 140) / 32 = 29 would be row 30, which clamps to 25; 720 / 18 = 40
  // gives column 41.
  window::cell_under(p, c.x, c.y, col, row);
  EXPECT_EQ(col, c.col);
  EXPECT_EQ(row, c.row);
  EXPECT_EQ(window::over_picture(p, c.x, c.y), c.over);
}

INSTANTIATE_TEST_SUITE_P(Pixels, CellUnder, ::testing::ValuesIn(kPixels),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
