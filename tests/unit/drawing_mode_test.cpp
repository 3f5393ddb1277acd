// Drawing mode on the scripted host: free-hand strokes over a loaded picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "modes/line_cells.h"
#include "mouse/mouse.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"
#include "screen/colours.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/picture_fixture.h"

using namespace script;
using namespace picture;

namespace {

// Models what a stroke leaves in one cell of the expected picture: a space with the stroke's
// attribute, so only the background half of attr shows as colour. Tests start from the loaded
// bytes and call this for each cell they expect painted, so a stray cell shows up as a difference
// too.
void paint(Image& img, int col, int row, uint8_t attr) {
  img[at(col, row)] = ' ';
  img[at(col, row) + 1] = attr;
}


}  // namespace

// The stroke is joined between readings: a jump from (11, 5) to (13, 5)
// paints (12, 5) too, where the design's stroke left a gap.
TEST(DrawingMode, TrailJoinsItsSamplesAndThePointerIsHiddenMidStroke) {
  PictureFile pic(7, 5);
  // No release is scripted, so the first run ends with the button still down and the checks see
  // the stroke under way.
  Script s = press_in('d', 10, 5).move(11, 5).move(13, 5).move(13, 6);
  Result r = run(pic.args(), s);
  ASSERT_TRUE(r.script_exhausted);
  Image want = pic.bytes;
  // (12, 5) is in this list but not in the script: it is the cell filled in between two readings.
  // 23 is 0x17, the attribute of the start-up colours.
  for (auto [col, row] : {std::pair{10, 5}, {11, 5}, {12, 5}, {13, 5}, {13, 6}}) paint(want, col, row, 23);
  // Mid-stroke the pointer is hidden: video memory itself is the trail.
  EXPECT_EQ(first_difference(screen_bytes(), want), "");
  EXPECT_EQ(pointer_visible, 0);

  // The script grows and is then run again from its beginning, so the second run repeats the
  // stroke before it releases and moves away.
  s.release(0).move(40, 20);
  r = run(pic.args(), s);
  ASSERT_TRUE(r.script_exhausted);
  EXPECT_EQ(first_difference(document(), want), "") << "moving after the release paints nothing";
  EXPECT_EQ(pointer_visible, 1);
}

TEST(DrawingMode, ButtonsThatHoldTheStroke) {
  struct Case {
    const char* name;
    Script script;
    std::vector<std::pair<int, int>> painted;
  };
  // Enters drawing mode with no button pressed, for the case whose first press must be the middle
  // one.
  auto drawing = [] {
    Script s;
    s.ctrl_key('d');
    return s;
  };
  std::vector<Case> cases;
  {
    Script s = press_in('d', 10, 5, 1);
    s.move(11, 5).release(1).move(12, 5);
    cases.push_back({"right paints like left", s, {{10, 5}, {11, 5}}});
  }
  {
    Script s = press_in('d', 10, 5, 0);
    // The right button goes down before the left one comes up, so the stroke carries on to (11,
    // 5). It ends with the right button's release, and (12, 5) stays as loaded.
    s.press(1).release(0).move(11, 5).release(1).move(12, 5);
    cases.push_back({"both down: until both are up", s, {{10, 5}, {11, 5}}});
  }
  {
    Script s = drawing();
    // Between together and apart the move and the press arrive in one pass, so the press happens
    // at (10, 5).
    s.together().move(10, 5).press(2).apart().move(11, 5).release(2);
    cases.push_back({"middle starts nothing", s, {}});
  }
  {
    Script s = press_in('d', 10, 5, 0);
    // The middle button is still down at (11, 5), but the left one has been released, so that cell
    // must stay as loaded.
    s.press(2).release(0).move(11, 5).release(2);
    cases.push_back({"middle continues nothing", s, {{10, 5}}});
  }
  for (const Case& c : cases) {
    PictureFile pic(7, 5);
    Result r = run(pic.args(), c.script);
    ASSERT_TRUE(r.script_exhausted) << c.name;
    Image want = pic.bytes;
    for (auto [col, row] : c.painted) paint(want, col, row, 23);
    EXPECT_EQ(first_difference(document(), want), "") << c.name;
  }
}

TEST(DrawingMode, PaintAttributeOfTheCurrentColours) {
  struct Case {
    const char* name;
    Script colours;  // from text editing, ending in drawing mode
    uint8_t attr;
  };
  std::vector<Case> cases;
  {
    Script s;
    s.ctrl_key('d');
    cases.push_back({"start-up colours", s, 23});
  }
  {
    Script s;
    s.ctrl_key('d').ctrl_key('k');
    // Blink is the top bit of the attribute: 0x17 | 0x80 = 0x97.
    cases.push_back({"blink on", s, 0x97});
  }
  {
    // Black on black through both pickers: written as blanks, not shaded.
    Script s;
    // The second picker is opened from drawing mode, so the script still ends there, as the stroke
    // added below needs.
    s.ctrl_key('c').click(16, 5).ctrl_key('d').ctrl_key('c').click(16, 9);
    cases.push_back({"black on black", s, 0});
  }
  {
    Script s;
    s.ctrl_key('c').click(16, 5).ctrl_key('d').ctrl_key('c').click(16, 9).ctrl_key('k');
    cases.push_back({"blinking black on black", s, 0x80});
  }
  for (const Case& c : cases) {
    PictureFile pic(7, 5);
    Script s = c.colours;
    s.together().move(30, 10).press(0).apart().move(31, 10).release(0);
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted) << c.name;
    Image want = pic.bytes;
    paint(want, 30, 10, c.attr);
    paint(want, 31, 10, c.attr);
    EXPECT_EQ(first_difference(document(), want), "") << c.name;
  }
}

TEST(DrawingMode, KeysTypedDuringAStrokeWaitForTheModeLoop) {
  PictureFile pic(7, 5);
  Script s = press_in('d', 10, 5);
  s.ctrl_key('k').move(11, 5);
  Result r = run(pic.args(), s);
  ASSERT_TRUE(r.script_exhausted);
  // The typed key still waits in the queue, so the foreground is the low half of 0x17, which is 7,
  // without the blink bit.
  EXPECT_EQ(current_foreground, 7) << "not read mid-stroke";
  EXPECT_TRUE(pc::key_available());

  s.release(0);
  // The second press comes after the release, which gives the mode loop its turn to read the
  // waiting key. 7 then becomes 7 + 128 = 135.
  s.together().move(12, 5).press(0).apart().release(0);
  r = run(pic.args(), s);
  ASSERT_TRUE(r.script_exhausted);
  Image want = pic.bytes;
  paint(want, 10, 5, 23);
  paint(want, 11, 5, 23);
  paint(want, 12, 5, 0x97);  // the next stroke, after the loop toggled blink
  EXPECT_EQ(first_difference(document(), want), "");
  EXPECT_EQ(current_foreground, 135);
  EXPECT_FALSE(pc::key_available());
}

// Two readings far apart: every cell of line mode's line between them.
TEST(DrawingMode, AFastStrokePaintsTheLineBetweenItsReadings) {
  struct Jump {
    std::pair<int, int> from, to;
  };
  // A level line, a flat slope down to the right, and a steep one up and to the left (18 rows over
  // 6 columns), so both directions and both kinds of slope are covered.
  for (const Jump& j : {Jump{{10, 10}, {30, 10}}, Jump{{5, 3}, {17, 8}}, Jump{{70, 20}, {64, 2}}}) {
    PictureFile pic(7, 5);
    Script s = press_in('d', j.from.first, j.from.second).move(j.to.first, j.to.second);
    s.release(0).move(1, 25);
    run(pic.args(), s);
    Image want = pic.bytes;
    // The expected cells come from the line routine itself, so this checks that the stroke agrees
    // with it. The count at the end keeps the routine from passing by visiting too few cells.
    for_each_line_cell(Corner{j.from.first, j.from.second}, Corner{j.to.first, j.to.second},
                       [&](const Corner& at) { paint(want, at.col, at.row, 23); });
    EXPECT_EQ(first_difference(document(), want), "") << j.from.first << "," << j.from.second;
  }
  // The line's own cells, as line mode draws them: 21 in a row.
  int cells = 0;
  // Both ends belong to the line: 30 - 10 + 1 = 21.
  for_each_line_cell(Corner{10, 10}, Corner{30, 10}, [&](const Corner&) { ++cells; });
  EXPECT_EQ(cells, 21);
}

