// Brush sizes: Alt-period and Alt-comma, 1 to 5 cells square, painted by
// drawing mode around the pointer and along the stroke.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "modes/modes_state.h"
#include "tests/support/test_screens.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// BIOS key codes: the scan code in the high byte, and 0 in the low byte because Alt gives no
// character.
constexpr uint16_t kAltPeriod = 0x3400, kAltComma = 0x3300;

// Blanks in attribute 0x07: what is painted or typed shows its colour.
Screen grey() { return support::blank_screen(0x07); }

// Goes by the attribute alone, so it works on a document that starts in 0x07 throughout, and a
// cell whose character alone changed is not counted.
std::set<std::pair<int, int>> painted(const Screen& now) {
  std::set<std::pair<int, int>> cells;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      if (attr_of(now, col, row) != 0x07) cells.insert({col, row});
  return cells;
}

// Both corners are included, so equal corners give one cell.
std::set<std::pair<int, int>> square(int left, int top, int right, int bottom) {
  std::set<std::pair<int, int>> cells;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) cells.insert({col, row});
  return cells;
}

// The larger presses all come before the smaller ones. The bells count the presses refused at
// either limit.
struct SizeCase {
  const char* name;
  int larger, smaller;  // Alt-period and Alt-comma pressed
  Place at;
  std::set<std::pair<int, int>> cells;
  size_t bells;
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class BrushSizes : public ::testing::TestWithParam<SizeCase> {
 protected:
  WorkDir dir;
};

TEST_P(BrushSizes, PaintTheSquareAroundThePointer) {
  const SizeCase& c = GetParam();
  // Start-up plays tones of its own, so a run without keys counts them first and they are taken
  // off below. Six presses from size 1 reach 5 after four; the two refused ring two bells, four
  // tones more than this run.
  size_t banner = run_on(grey(), Script()).tones.size();
  Script s;
  for (int i = 0; i < c.larger; ++i) s.key(kAltPeriod);
  for (int i = 0; i < c.smaller; ++i) s.key(kAltComma);
  s.ctrl_key('D');
  s = then(s, drag({c.at}));
  s.move(1, 1);
  Result r = run_on(grey(), s);
  EXPECT_EQ(painted(document()), c.cells);
  EXPECT_EQ((r.tones.size() - banner) / 2, c.bells) << "a bell is a tone on and off";
}

// A brush of size n reaches (n - 1) / 2 cells left and up and n / 2 right and down, so even sizes
// lean to the lower right: size 4 at column 40 covers 39 to 42. Cells off the screen are cut away,
// not shifted in: size 5 at (1, 1) leaves 3 x 3.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BrushSizes,
    ::testing::Values(SizeCase{"One", 0, 0, {40, 12}, square(40, 12, 40, 12), 0},
                      SizeCase{"Two", 1, 0, {40, 12}, square(40, 12, 41, 13), 0},
                      SizeCase{"Three", 2, 0, {40, 12}, square(39, 11, 41, 13), 0},
                      SizeCase{"Four", 3, 0, {40, 12}, square(39, 11, 42, 14), 0},
                      SizeCase{"Five", 4, 0, {40, 12}, square(38, 10, 42, 14), 0},
                      SizeCase{"NoLargerThanFive", 6, 0, {40, 12}, square(38, 10, 42, 14), 2},
                      SizeCase{"NoSmallerThanOne", 0, 1, {40, 12}, square(40, 12, 40, 12), 1},
                      SizeCase{"BackDown", 3, 2, {40, 12}, square(40, 12, 41, 13), 0},
                      SizeCase{"ClippedAtTheTopLeft", 4, 0, {1, 1}, square(1, 1, 3, 3), 0},
                      SizeCase{"ClippedAtTheBottomRight", 3, 0, {80, 25}, square(79, 24, 80, 25), 0}),
    [](const auto& p) { return std::string(p.param.name); });

// A stroke paints the square all along its line.
TEST(BrushSize, AJoinedStrokePaintsTheSquareAlongTheLine) {
  WorkDir dir;
  Script s = Script().key(kAltPeriod).key(kAltPeriod).ctrl_key('D');
  // The drag names just its two ends, 10 and 20. Size 3 adds one cell on every side, so columns 9
  // to 21 and rows 9 to 11 must be painted with no gap.
  s = then(s, drag({{10, 10}, {20, 10}}));
  s.move(1, 1);
  run_on(grey(), s);
  EXPECT_EQ(painted(document()), square(9, 9, 21, 11));
}

// The other modes are not changed by it.
TEST(BrushSize, BoxesAndLinesAreAsBefore) {
  WorkDir dir;
  Script s = Script().key(kAltPeriod).key(kAltPeriod).key(alt('n'));
  s = then(s, drag({{10, 10}, {20, 10}}));
  s.move(1, 1);
  run_on(grey(), s);
  // One row high, as with size 1, while the size itself stays at 3 for drawing mode.
  EXPECT_EQ(painted(document()), square(10, 10, 20, 10));
  EXPECT_EQ(modes_state.brush_size, 3);
}

}  // namespace
