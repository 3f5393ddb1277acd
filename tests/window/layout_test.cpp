// Where the picture and the strip sit in the window and which cell a pixel
// lands on.
#include "window/layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row of the scale table: a room in pixels, whether the strip must fit too, and the scale
// expected. GoogleTest finds PrintTo through the argument's type, so a failure shows the case's
// name rather than the struct's raw bytes.
struct ScaleCase {
  const char* name;
  int room_w, room_h;
  bool strip;
  int scale;
  friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

// The expected scale is the smaller whole quotient of width by 720 and height by 400, or by 416
// with the strip, held between 1 and kMaxScale. For WidthDecides, 2159 / 720 gives 2 although 2000
// / 400 gives 5. At 2160x1200 the height allows 1200 / 400 = 3 alone but only 1200 / 416 = 2 with
// the strip.
constexpr ScaleCase kScales[] = {
    {"ExactlyOne", 720, 400, false, 1},
    {"SmallerThanOneIsOne", 640, 480, false, 1},
    {"FullHdIsTwo", 1920, 1080, false, 2},
    {"HeightDecides", 2880, 1000, false, 2},
    {"WidthDecides", 2159, 2000, false, 2},
    {"FourK", 3840, 2160, false, 5},
    {"HugeIsCapped", 100000, 100000, false, window::kMaxScale},
    // The strip's 16 rows count at every scale.
    {"StripExactlyOne", 720, 416, true, 1},
    {"StripFullHdIsTwo", 1920, 1080, true, 2},
    {"StripTakesTheThird", 2160, 1200, true, 2},
    {"WithoutItThree", 2160, 1200, false, 3},
    {"StripFourKIsFive", 3840, 2160, true, 5},
    {"StripAtExactlyThree", 2160, 1248, true, 3},
};

class FittingScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FittingScale, LargestWholeScaleThatFits) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(window::fitting_scale(c.room_w, c.room_h, c.strip), c.scale);
}

// The names become part of the test names, so each must be unique in its table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rooms, FittingScale, ::testing::ValuesIn(kScales),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PlacePicture, CentredOnBlackAtAWholeScale) {
  window::Placement p = window::place_picture(1920, 1080, false);
  EXPECT_EQ(p.scale, 2);
  EXPECT_EQ(p.x, (1920 - 1440) / 2);
  EXPECT_EQ(p.y, (1080 - 800) / 2);
  window::Placement exact = window::place_picture(1440, 800, false);
  EXPECT_EQ(exact.x, 0);
  EXPECT_EQ(exact.y, 0);
  EXPECT_EQ(exact.scale, 2);
  // Plain centring would give (700 - 720) / 2 = -10 and (390 - 400) / 2 = -5; the offsets stop at
  // 0 instead.
  window::Placement small = window::place_picture(700, 390, false);
  EXPECT_EQ(small.scale, 1);
  EXPECT_EQ(small.x, 0) << "a window smaller than the picture shows its top-left";
  EXPECT_EQ(small.y, 0);
}

TEST(PlacePicture, TheStripStandsUnderThePictureAndBothAreCentred) {
  window::Placement p = window::place_picture(1920, 1080, true);
  EXPECT_EQ(p.scale, 2);
  EXPECT_EQ(p.x, 240);
  // The centred block is picture and strip together: (400 + 16) * 2 = 832 rows, which leaves 124
  // above it.
  EXPECT_EQ(p.y, (1080 - 832) / 2);
  EXPECT_EQ(p.strip_y(), p.y + 800);
  EXPECT_EQ(p.shown_height(), 832);
  window::Placement exact = window::place_picture(720, 416, true);
  EXPECT_EQ(exact.y, 0);
  EXPECT_EQ(exact.strip_y(), 400);
  // The same window without it: the picture alone in the middle.
  window::Placement alone = window::place_picture(720, 416, false);
  // (416 - 400) / 2 = 8: the rows the strip would take are shared out above and below.
  EXPECT_EQ(alone.y, 8);
}

struct PixelCase {
  const char* name;
  // Cells count from 1. A pixel outside the picture still has an expected cell, the nearest one,
  // so over alone tells a hit from a clamped miss.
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
  window::Placement p = window::place_picture(1920, 1080, false);
  // No case expects 0, so an output that cell_under leaves unwritten fails the checks below.
  int col = 0, row = 0;
  window::cell_under(p, c.x, c.y, col, row);
  EXPECT_EQ(col, c.col);
  EXPECT_EQ(row, c.row);
  EXPECT_EQ(window::over_picture(p, c.x, c.y), c.over);
}

INSTANTIATE_TEST_SUITE_P(Pixels, CellUnder, ::testing::ValuesIn(kPixels),
                         [](const auto& p) { return std::string(p.param.name); });

// The picture at scale 2 from (240, 124) in a 1920x1080 window, the strip
// from row 924 to 955: a press there is the strip's, with the column from the
// pixel; everywhere else as without it, and a pixel of the strip lands on
// the document's last row.
struct StripCase {
  const char* name;
  int x, y;
  bool over_strip;
  // strip_col is expected even where over_strip is false, since the column depends on x alone.
  int strip_col, col, row;
  friend void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }
};

// SwatchColumn takes the last pixel of its column: (18 * 12 + 17) / 18 = 12, so column 13. Rows
// 923 and 956 lie just outside the strip's 16 * 2 = 32 rows.
constexpr StripCase kStripPixels[] = {
    {"LastRowOfThePicture", 240 + 18 * 10, 923, false, 11, 11, 25},
    {"FirstRowOfTheStrip", 240, 924, true, 1, 1, 25},
    {"SwatchColumn", 240 + 18 * 12 + 17, 940, true, 13, 13, 25},
    {"LastPixelOfTheStrip", 240 + 1439, 955, true, 80, 80, 25},
    {"BelowTheStrip", 240 + 18 * 40, 956, false, 41, 41, 25},
    {"LeftOfTheStrip", 239, 940, false, 1, 1, 25},
    {"RightOfTheStrip", 240 + 1440, 940, false, 80, 80, 25},
};

class StripPixel : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripPixel, OverTheStripAndItsColumn) {
  const StripCase& c = GetParam();
  window::Placement p = window::place_picture(1920, 1080, true);
  // The table's y values hold only for this offset, so a different one ends the test here.
  ASSERT_EQ(p.y, 124);
  EXPECT_EQ(window::over_strip(p, c.x, c.y), c.over_strip);
  // The two areas must not overlap: a pixel of the strip is never one of the picture too.
  EXPECT_FALSE(window::over_picture(p, c.x, c.y) && c.over_strip);
  EXPECT_EQ(window::strip_column(p, c.x), c.strip_col);
  int col = 0, row = 0;
  window::cell_under(p, c.x, c.y, col, row);
  EXPECT_EQ(col, c.col);
  EXPECT_EQ(row, c.row);
  // Without the strip nothing is over it.
  EXPECT_FALSE(window::over_strip(window::place_picture(1920, 1080, false), c.x, c.y));
}

INSTANTIATE_TEST_SUITE_P(Pixels, StripPixel, ::testing::ValuesIn(kStripPixels),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
