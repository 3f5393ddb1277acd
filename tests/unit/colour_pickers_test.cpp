// The two colour pickers on the scripted host: the foreground one from text
// editing (Ctrl-C), the background one from box mode (Ctrl-C).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The two pickers differ in the keys that open them, in their number of swatch rows and in which
// colour a pick changes, so the case tables carry this to choose all three.
enum class Which { Foreground, Background };

// Opens the picker: Ctrl-C in text editing, or Ctrl-C after Ctrl-B.
Script open_picker(Which which) {
  // Returned by value, so a test can chain its own clicks and keys straight onto the opening keys.
  Script s;
  if (which == Which::Background) s.ctrl_key('b');
  s.ctrl_key('c');
  return s;
}

const char* name(Which w) { return w == Which::Foreground ? "foreground" : "background"; }

}  // namespace

// The expected screen is built by hand, with the loaded picture first, then the frame, the title
// over the frame's top edge and the swatches inside it. Comparing the whole image also catches a
// stray cell outside the window.
TEST(ColourPickers, WindowAndSwatches) {
  struct Case {
    Which which;
    const char* title;
    int top, bottom, swatch_rows;
  };
  const Case cases[] = {
      {Which::Foreground, "Change Colour", 4, 21, 4},
      {Which::Background, "Change Background Colour", 8, 17, 2},
  };
  for (const Case& c : cases) {
    PictureFile pic(11, 1);
    Result r = run(pic.args(), open_picker(c.which));
    ASSERT_TRUE(r.script_exhausted);
    Image want = pic.bytes;
    picture::framed_window(want, 14, c.top, 65, c.bottom, 31);
    std::string title = std::string(" ") + c.title + " ";
    // The centring uses the title's length without its two added spaces. "Change Colour" has 13
    // characters, so x is 39 - 6 = 33 and the 15 cells run to column 47; the background title has
    // 24, so x is 39 - 12 = 27.
    int x = 14 + 25 - static_cast<int>(std::strlen(c.title)) / 2;
    for (size_t k = 0; k < title.size(); ++k) put(want, x + static_cast<int>(k), c.top, title[k], 31);
    for (int i = 0; i < c.swatch_rows; ++i) {
      for (int j = 0; j < 4; ++j) {
        // A swatch is 12 columns by 4 rows of the full block, which shows just the foreground
        // colour, so the attribute is the swatch's own number. With i = 2 and j = 1 in the
        // foreground picker this fills columns 28-39 of rows 13-16 with colour 9.
        fill(want, 16 + 12 * j, c.top + 1 + 4 * i, 27 + 12 * j, c.top + 4 + 4 * i, 0xDB,
             static_cast<uint8_t>(4 * i + j));
      }
    }
    EXPECT_EQ(first_difference(document(), want), "") << name(c.which);
    EXPECT_EQ(pointer_visible, 1) << name(c.which);
    EXPECT_FALSE(pc::video.cursor_visible) << name(c.which);
  }
}

TEST(ColourPickers, ClickPicksTheSwatchUnderThePointer) {
  struct Case {
    Which which;
    int col, row, button;
    int colour;
  };
  // The grid starts at column 16, and at row 5 or, for the background, row 9. A foreground click
  // at 28,13 gives column (28 - 16) / 12 = 1 and row (13 - 5) / 4 = 2, so colour 4 * 2 + 1 = 9. A
  // background click at 30,14 gives column 1 and row 1, so colour 5. A click outside the grid is
  // first moved to its nearest edge, which makes 80,25 the last swatch in both.
  const Case cases[] = {
      {Which::Foreground, 28, 13, 0, 9},   // third swatch row, second column
      {Which::Foreground, 16, 5, 0, 0},
      {Which::Foreground, 27, 8, 0, 0},    // swatch 0's far corner
      {Which::Foreground, 28, 8, 0, 1},
      {Which::Foreground, 51, 9, 1, 6},
      {Which::Foreground, 63, 20, 1, 15},
      {Which::Foreground, 1, 1, 0, 0},     // held to the nearest swatch
      {Which::Foreground, 80, 25, 0, 15},
      {Which::Foreground, 70, 14, 0, 11},
      {Which::Background, 63, 16, 0, 7},   // the last swatch
      {Which::Background, 16, 9, 0, 0},
      {Which::Background, 51, 12, 1, 2},
      {Which::Background, 30, 14, 1, 5},
      {Which::Background, 1, 1, 0, 0},
      {Which::Background, 80, 25, 0, 7},
      {Which::Background, 2, 13, 0, 4},
  };
  for (const Case& c : cases) {
    PictureFile pic(11, 1);
    Result r = run(pic.args(), open_picker(c.which).click(c.col, c.row, c.button));
    ASSERT_TRUE(r.script_exhausted);
    std::string what = std::string(name(c.which)) + " click " + std::to_string(c.col) + "," + std::to_string(c.row);
    // The colour that was not being picked has to keep its starting value, background 1 or
    // foreground 7.
    if (c.which == Which::Foreground) {
      EXPECT_EQ(current_foreground, c.colour) << what;
      EXPECT_EQ(current_background, 1) << what;
    } else {
      EXPECT_EQ(current_background, c.colour) << what;
      EXPECT_EQ(current_foreground, 7) << what;
    }
    EXPECT_EQ(first_difference(document(), pic.bytes), "") << what << ": the screen as before";
    EXPECT_EQ(pointer_visible, 1) << what;
  }
}

// Blink is the 128 in the foreground value, so a pick must replace the colour below it and carry
// the 128 over.
TEST(ColourPickers, BlinkSurvivesAForegroundPickAndTheBackgroundPickLeavesIt) {
  struct Case {
    const char* name;
    Script script;
    int foreground, background;
  };
  std::vector<Case> cases;
  {
    // Ctrl-K turns 7 into 135; the click at 16,9 is the first swatch of the second row, colour 4,
    // and 4 + 128 = 132.
    Script s;
    s.ctrl_key('k').ctrl_key('c').click(16, 9);
    cases.push_back({"135, pick 4", s, 132, 1});
  }
  {
    // Picking 0 before the blink makes the whole value 128, the case where no colour bit is set
    // beside the blink.
    Script s;
    s.ctrl_key('c').click(16, 5).ctrl_key('k').ctrl_key('c').click(16, 9);
    cases.push_back({"128, pick 4", s, 132, 1});
  }
  {
    Script s;
    s.ctrl_key('c').click(16, 17);
    cases.push_back({"7, pick 12", s, 12, 1});
  }
  {
    // The background rows start at 9, so 40,13 is column 2 of row 1, colour 6. The foreground
    // stays at 7 + 128 = 135.
    Script s;
    s.ctrl_key('k').ctrl_key('b').ctrl_key('c').click(40, 13);
    cases.push_back({"background 6 under a blinking foreground", s, 135, 6});
  }
  for (const Case& c : cases) {
    Result r = run({}, c.script);
    ASSERT_TRUE(r.script_exhausted) << c.name;
    EXPECT_EQ(current_foreground, c.foreground) << c.name;
    EXPECT_EQ(current_background, c.background) << c.name;
  }
}

TEST(ColourPickers, KeyClosesWithoutAChangeTakingOneCharacter) {
  for (Which which : {Which::Foreground, Which::Background}) {
    // A plain character, an extended key and Esc: keys that text editing would otherwise act on,
    // each in its own way.
    for (uint16_t key : {key_for('q'), kF1, kEsc}) {
      PictureFile pic(11, 1);
      Result r = run(pic.args(), open_picker(which).key(key));
      ASSERT_TRUE(r.script_exhausted);
      std::string what = std::string(name(which)) + " key " + std::to_string(key);
      EXPECT_EQ(current_foreground, 7) << what;
      EXPECT_EQ(current_background, 1) << what;
      // Nothing typed, no help, no quit question: the key went to the picker.
      EXPECT_EQ(first_difference(document(), pic.bytes), "") << what;
      // This holds for F1 too: its key word has left the buffer, and the second half waits inside
      // read_char, where this query does not see it.
      EXPECT_FALSE(pc::key_available()) << what;
      // The text window is the whole screen again, the cursor at its top-left.
      EXPECT_EQ(pc::video.cursor_col, 1) << what;
      EXPECT_EQ(pc::video.cursor_row, 1) << what;
    }
  }
}

TEST(ColourPickers, PressThatPicksStartsNoBox) {
  PictureFile pic(11, 1);
  // The press at 30,14 picks colour 5 and closes the picker while the button is still down. The
  // move and release that follow at another cell must not be taken for the rest of a box drag, so
  // the picture has to stay as loaded.
  Script s = open_picker(Which::Background);
  s.together().move(30, 14).press(0).apart().move(35, 20).release(0);
  Result r = run(pic.args(), s);
  ASSERT_TRUE(r.script_exhausted);
  EXPECT_EQ(current_background, 5);
  EXPECT_EQ(first_difference(document(), pic.bytes), "");
}

// F1 comes to read_char as 0 then 0x3B: the 0 closes the picker, and the
// 0x3B (';') is the first character the save window's name field reads.
TEST(ColourPickers, SecondHalfOfAnExtendedKeyWaitsForTheNextRead) {
  struct Case {
    uint16_t closing_key;
    const char* field;
  };
  const Case cases[] = {{key_for('q'), "x "}, {kF1, ";x"}};
  for (const Case& c : cases) {
    // F2 must still open the save window while the 0x3B is held back. With q nothing is held, so
    // the two cells of the field read "x" and a blank; with F1 they read ";x".
    Result r = run({}, open_picker(Which::Foreground).key(c.closing_key).key(kF2).text("x"));
    ASSERT_TRUE(r.script_exhausted);
    EXPECT_EQ(row_text(11, 31, 32), c.field) << "closed with " << c.closing_key;
  }
}

TEST(ColourPickers, PressBeatsAWaitingKeyWhichStaysForTheCaller) {
  {
    PictureFile pic(11, 1);
    Script s = open_picker(Which::Foreground);
    // The click and the key are scripted to arrive together, so the picker finds both waiting and
    // has to choose the press.
    s.together().click(28, 13).key(key_for('a')).apart();
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted);
    EXPECT_EQ(current_foreground, 9);
    // Text editing then typed the key at its cursor, in the new colour.
    Image want = pic.bytes;
    // Typing keeps the cell's upper four bits, its background and blink, and puts the newly picked
    // 9 in the lower four.
    put(want, 1, 1, 'a', static_cast<uint8_t>((pic.bytes[1] & 0xF0) + 9));
    EXPECT_EQ(first_difference(document(), want), "");
  }
  {
    Script s = open_picker(Which::Background);
    // Column 52 is the first of the last swatch column and row 13 the first of the second row, so
    // the pick is 4 + 3 = 7.
    s.together().click(52, 13).ctrl_key('k').apart();
    Result r = run({}, s);
    ASSERT_TRUE(r.script_exhausted);
    EXPECT_EQ(current_background, 7);
    EXPECT_EQ(current_foreground, 135) << "the mode loop took the Ctrl-K after the pick";
  }
}

TEST(ColourPickers, PointerConfinedToTheSwatchesThenFreed) {
  struct Range {
    uint16_t ax, cx, dx;
    bool operator==(const Range&) const = default;
  };
  struct Case {
    Which which;
    std::vector<Range> ranges;
  };
  // The driver counts 8 units to a cell from 0, so swatch columns 16-63 become 15 * 8 = 120 to 62
  // * 8 = 496. Rows 5-20 become 32 to 152, and the background's rows 9-16 become 64 to 120. The
  // second pair in a case is the whole screen again, 632 being column 80 and 192 row 25.
  const Case cases[] = {
      {Which::Foreground, {{7, 120, 496}, {8, 32, 152}, {7, 0, 632}, {8, 0, 192}}},
      {Which::Background, {{7, 120, 496}, {8, 64, 120}, {7, 0, 632}, {8, 0, 192}}},
  };
  for (const Case& c : cases) {
    for (bool by_click : {false, true}) {
      Script s = open_picker(c.which);
      if (by_click) {
        s.click(1, 1);
      } else {
        s.move(1, 1).key(key_for('q'));
      }
      // Moving to the far corner after the picker has closed shows that the limits are really
      // lifted, whichever way it was closed.
      s.move(80, 25);
      Result r = run({}, s);
      ASSERT_TRUE(r.script_exhausted);
      std::vector<Range> got;
      for (const DriverCall& call : r.calls) {
        if (call.in.ax == pc::kHorizontalRange || call.in.ax == pc::kVerticalRange) got.push_back({call.in.ax, call.in.cx, call.in.dx});
      }
      // The lists are compared whole and in order, so an extra range call, a missing one or a
      // swapped pair fails.
      EXPECT_EQ(got, c.ranges) << name(c.which) << " click " << by_click;
      int col = 0, row = 0;
      mouse_cell(col, row);
      EXPECT_EQ(col, 80) << name(c.which);
      EXPECT_EQ(row, 25) << name(c.which);
    }
  }
}
