// Half-block mode: each cell two dots, read from its glyph and written back
// by the dot rules; strokes of dots with either button; Tab for the dot row
// where the pointer gives only the cell.
#include <gtest/gtest.h>

#include <string>

#include "modes/half_block_mode.h"
#include "screen/colours.h"
#include "screen/undo_history.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

constexpr uint8_t kUpper = 0xDF, kLower = 0xDC, kFull = 0xDB;

struct ReadCase {
  const char* name;
  uint8_t ch, attr;
  int upper, lower;
};

TEST(HalfBlockDots, AreReadFromEachKindOfGlyph) {
  const ReadCase cases[] = {
      {"UpperHalf", kUpper, 0x4E, 14, 4}, {"LowerHalf", kLower, 0x4E, 4, 14},  {"FullBlock", kFull, 0x4E, 14, 14},
      {"Blank32", ' ', 0x4E, 4, 4},       {"Blank0", 0, 0x3A, 3, 3},           {"Blank255", 0xFF, 0x2A, 2, 2},
      {"AnyOtherGlyph", 'A', 0x5E, 5, 5}, {"BlinkIsNoColour", kUpper, 0xCE, 14, 4},
  };
  for (const ReadCase& c : cases) {
    Dots d = dots_of(c.ch, c.attr);
    EXPECT_EQ(d.upper, c.upper) << c.name;
    EXPECT_EQ(d.lower, c.lower) << c.name;
  }
}

// Every pair of colours: the cell shows exactly those two dots, in one of
// the four glyphs, never blinking; two bright ones give way as the rule says.
TEST(HalfBlockDots, EveryPairOfColoursIsWrittenAsItIsSeen) {
  for (int upper = 0; upper < 16; ++upper) {
    for (int lower = 0; lower < 16; ++lower) {
      for (bool painted_upper : {true, false}) {
        SCOPED_TRACE(std::to_string(upper) + "/" + std::to_string(lower) + (painted_upper ? " upper" : " lower"));
        bool conflict = false;
        DotCell cell = cell_of({upper, lower}, painted_upper, conflict);
        EXPECT_EQ(cell.attr & 0x80, 0) << "never blinking";
        EXPECT_TRUE(cell.ch == ' ' || cell.ch == kUpper || cell.ch == kLower || cell.ch == kFull) << int{cell.ch};
        Dots seen = dots_of(cell.ch, cell.attr);
        bool both_bright = upper >= 8 && lower >= 8 && upper != lower;
        EXPECT_EQ(conflict, both_bright);
        if (!both_bright) {
          EXPECT_EQ(seen.upper, upper);
          EXPECT_EQ(seen.lower, lower);
        } else if (painted_upper) {
          EXPECT_EQ(seen.upper, upper) << "the dot painted keeps its colour";
          EXPECT_EQ(seen.lower, lower - 8) << "the other takes its dark twin";
        } else {
          EXPECT_EQ(seen.lower, lower);
          EXPECT_EQ(seen.upper, upper - 8);
        }
        if (upper == lower) {
          EXPECT_EQ(cell.ch, upper < 8 ? ' ' : kFull);
          EXPECT_EQ(cell.attr, upper < 8 ? upper << 4 : upper);
        }
      }
    }
  }
}

Screen black() { return Screen(4000, 0); }

// Alt-D, then clicks: each its own press and release.
Script half(const Script& more) { return then(Script().key(0x2000), more); }
Script click_on(Place p) { return then(drag({p}), Script().move(70, 22)); }

TEST(HalfBlockMode, AClickPaintsTheUpperDotAndAfterTabTheLower) {
  WorkDir dir;
  run_on(black(), half(click_on({10, 10})));
  EXPECT_EQ(ch_of(document(), 10, 10), kUpper);
  EXPECT_EQ(attr_of(document(), 10, 10), 0x07) << "upper in the foreground, lower black";
  run_on(black(), half(then(click_on({10, 10}), then(Script().key(0x0F09), click_on({10, 10})))));
  EXPECT_EQ(ch_of(document(), 10, 10), ' ');
  EXPECT_EQ(attr_of(document(), 10, 10), 0x70) << "both dots light grey: a blank on grey";
}

TEST(HalfBlockMode, TheRightButtonPaintsTheBackground) {
  WorkDir dir;
  // Foreground 12 on both dots, then the right button on the upper one in
  // background 1.
  Script s = Script().key(0x8D00, 0x04).key(0x8D00, 0x04).key(0x8D00, 0x04).key(0x8D00, 0x04).key(0x8D00, 0x04);
  s = then(s, half(then(click_on({10, 10}), then(Script().key(0x0F09), click_on({10, 10})))));
  s.key(0x0F09);
  s.together().move(10, 10).press(1).apart().release(1).move(70, 22);
  run_on(black(), s);
  EXPECT_EQ(ch_of(document(), 10, 10), kLower);
  EXPECT_EQ(attr_of(document(), 10, 10), 0x1C) << "lower bright red, upper blue";
}

TEST(HalfBlockMode, TwoBrightDotsRingOnceAStroke) {
  WorkDir dir;
  size_t banner = run_on(black(), Script()).tones.size();
  // Foreground 12 on the upper dots of a row, then 14 on the lower dots of
  // the same cells, in one stroke.
  Script s;
  for (int i = 0; i < 5; ++i) s.key(0x8D00, 0x04);
  s = then(s, half(then(drag({{10, 10}, {14, 10}}), Script().move(70, 22))));
  s.key(0x8D00, 0x04).key(0x8D00, 0x04).key(0x0F09);
  s = then(s, then(drag({{10, 10}, {14, 10}}), Script().move(70, 22)));
  Result r = run_on(black(), s);
  for (int col = 10; col <= 14; ++col) {
    EXPECT_EQ(ch_of(document(), col, 10), kLower) << col;
    EXPECT_EQ(attr_of(document(), col, 10), 0x4E) << "yellow below, the red above made dark";
  }
  EXPECT_EQ(r.tones.size() - banner, 2u) << "one bell, a tone on and off";
}

TEST(HalfBlockMode, AStrokeIsJoinedAndOneUndoStep) {
  WorkDir dir;
  Script s = half(then(drag({{10, 10}, {30, 10}}), Script().move(70, 22)));
  run_on(black(), s);
  for (int col = 10; col <= 30; ++col) EXPECT_EQ(ch_of(document(), col, 10), kUpper) << col;
  EXPECT_EQ(undoable_steps(), 1);
  run_on(black(), then(s, Script().key(alt('z'))));
  EXPECT_EQ(document(), black());
}

}  // namespace
