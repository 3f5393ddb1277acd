/*
 * Checks the two current colours and the screen attributes computed from them. Tests either write
 * the colour globals directly or change them through the setters, then read back the globals or a
 * computed attribute. Since the globals are shared state, the table of setter sequences starts
 * each case from fresh(), while the attribute tables set the values they depend on themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "screen/colours.h"
#include "tests/support/layer_host.h"

namespace {

using layer::LayerTest;

class ColoursTest : public LayerTest {};

TEST_F(ColoursTest, StartingColours) {
  EXPECT_EQ(current_foreground, 7);
  EXPECT_EQ(current_background, 1);
  EXPECT_EQ(paint_attribute(), 23);
}

TEST_F(ColoursTest, BlinkToggles) {
  current_foreground = 0;
  toggle_blink();
  EXPECT_EQ(current_foreground, 128);
  toggle_blink();
  EXPECT_EQ(current_foreground, 0);
  // The blink is worth 128, so 15 becomes 143 and 143 becomes 15; the values cover both ends of
  // the colour range with and without it.
  for (int fg : {0, 7, 15, 128, 135, 143}) {
    current_foreground = fg;
    toggle_blink();
    EXPECT_EQ(current_foreground, fg < 128 ? fg + 128 : fg - 128) << fg;
    toggle_blink();
    EXPECT_EQ(current_foreground, fg) << "twice restores " << fg;
  }
}

struct ColourCase {
  const char* what;
  std::function<void()> steps;
  int foreground, background;
};

TEST_F(ColoursTest, SettingColours) {
  const std::vector<ColourCase> cases = {
      {"colour 4 with blink on", [] { toggle_blink(); set_foreground_colour(4); }, 132, 1},
      {"colour 4 with blink off", [] { set_foreground_colour(4); }, 4, 1},
      {"blink survives two changes", [] { toggle_blink(); set_foreground_colour(15); set_foreground_colour(0); }, 128, 1},
      {"blink toggled after a colour", [] { set_foreground_colour(9); toggle_blink(); }, 137, 1},
      {"background 6", [] { set_background_colour(6); }, 7, 6},
      {"background 0", [] { set_background_colour(0); }, 7, 0},
      {"cycle from 7", [] { set_background_colour(7); cycle_background(); }, 7, 0},
      {"cycle from the start", [] { cycle_background(); }, 7, 2},
      {"eight cycles come round", [] { for (int i = 0; i < 8; ++i) cycle_background(); }, 7, 1},
  };
  for (const ColourCase& c : cases) {
    // Without this a blink or background left by one case would carry into the next; the expected
    // values count from foreground 7 and background 1.
    fresh();
    c.steps();
    EXPECT_EQ(current_foreground, c.foreground) << c.what;
    EXPECT_EQ(current_background, c.background) << c.what;
  }
}

struct PaintCase {
  int foreground, background, attribute;
};

// The attribute is the foreground plus 16 times the background. The blink is already in the
// foreground, so 135 on 1 gives 135 + 16 = 151, and 143 on 7 fills the byte at 255.
TEST_F(ColoursTest, PaintAttribute) {
  const std::vector<PaintCase> cases = {
      {7, 1, 23}, {135, 1, 151}, {15, 7, 127}, {143, 7, 255}, {0, 0, 0}, {128, 0, 128}, {4, 2, 0x24},
  };
  for (const PaintCase& c : cases) {
    current_foreground = c.foreground;
    current_background = c.background;
    EXPECT_EQ(paint_attribute(), c.attribute) << c.foreground << " on " << c.background;
  }
}

struct TypingCase {
  int foreground, cell, attribute;
};

// The colour comes from the foreground's low four bits, the background from the cell, and the
// blink from both by exclusive or. Foreground 132 over 0x9E has blink on both sides, which cancels
// to 0x14; foreground 4 over the same cell leaves the cell's blink, 0x94.
TEST_F(ColoursTest, TypingKeepsTheCellBackgroundAndXorsBlink) {
  const std::vector<TypingCase> cases = {
      {132, 0x9E, 0x14}, {4, 0x9E, 0x94},   {132, 0x1E, 0x94}, {4, 0x1E, 0x14},
      {7, 0x00, 0x07},   {143, 0xFF, 0x7F}, {15, 0x7A, 0x7F},  {0, 0x8F, 0x80},
  };
  for (const TypingCase& c : cases) {
    current_foreground = c.foreground;
    current_background = 5;  // plays no part
    EXPECT_EQ(typing_attribute(c.cell), c.attribute) << std::hex << "foreground " << c.foreground << " over 0x" << c.cell;
  }
}

}  // namespace
