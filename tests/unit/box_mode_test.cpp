// Box mode on the scripted host: rubber-band boxes over a loaded picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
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

// Plays drags in box mode over a loaded picture and compares the whole document with the picture's
// bytes after fill or shade has changed the expected cells. A plain box is blanks in background *
// 16 + 7, so 23 at the start-up background 1; a shade keeps the characters and sets attribute 7.
// The cells under the box are saved and come back when the box moves off them or Esc ends the
// drag, so anything left over outside the final box fails the comparison.
void shade(Image& img, int c1, int r1, int c2, int r2) {
  for (int row = r1; row <= r2; ++row) {
    for (int col = c1; col <= c2; ++col) img[at(col, row) + 1] = 7;
  }
}


}  // namespace

TEST(BoxMode, BoxFollowsThePointerAcrossTheStartCorner) {
  // Start at (40, 12), grow to (47, 17), then end here.
  const std::pair<int, int> ends[] = {{35, 8}, {45, 8}, {35, 15}, {45, 15}, {40, 12}, {1, 1}, {80, 25}, {40, 3}};
  for (auto [col, row] : ends) {
    PictureFile pic(7, 3);
    // The box first grows to (47, 17), so an end at (35, 8) must both flip it over the start
    // corner and give the picture back its cells to the right and below.
    Result r = run(pic.args(), press_in('b', 40, 12).move(47, 17).move(col, row).release(0));
    ASSERT_TRUE(r.script_exhausted);
    Image want = pic.bytes;
    fill(want, 40, 12, col, row, ' ', 23);
    EXPECT_EQ(first_difference(document(), want), "") << "end " << col << "," << row;
  }
}

TEST(BoxMode, EscPutsBackEveryCellUnderTheBox) {
  struct Case {
    const char* name;
    std::function<void(Script&)> drag;
  };
  // The cases differ in what has been drawn when Esc arrives: in the first the key comes in the
  // same pass as the press, in the others after the box has stood or moved.
  const Case cases[] = {
      {"Esc in the first pass", [](Script& s) { s.together().move(10, 5).press(0).key(kEsc).apart(); }},
      {"Esc on a one-cell box", [](Script& s) { s.together().move(10, 5).press(0).apart().key(kEsc); }},
      {"Esc after moving",
       [](Script& s) { s.together().move(10, 5).press(0).apart().move(30, 15).move(20, 20).key(kEsc); }},
      {"Esc after moving back to the start",
       [](Script& s) { s.together().move(10, 5).press(0).apart().move(3, 2).move(10, 5).key(kEsc); }},
  };
  for (const Case& c : cases) {
    PictureFile pic(7, 3);
    Script s;
    s.ctrl_key('b');
    c.drag(s);
    // The button is still down: moving it draws no new box.
    s.move(25, 18).move(26, 19).release(0);
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted) << c.name;
    EXPECT_EQ(first_difference(document(), pic.bytes), "") << c.name;
    EXPECT_EQ(current_background, 1) << c.name;
    EXPECT_FALSE(pc::key_available()) << c.name << ": Esc was taken by the drag, not left to ask about quitting";
  }
}

TEST(BoxMode, CtrlCInTheFirstPassFillsTheStartCellForGood) {
  for (bool esc : {false, true}) {
    PictureFile pic(7, 3);
    Script s;
    s.ctrl_key('b');
    // The Ctrl-C comes in the press's own pass: the background goes from 1 to 2 and the start cell
    // is filled before it is saved. Esc then restores a blank in 0x27 at (10, 5), while a box kept
    // to (14, 8) looks like any other.
    s.together().move(10, 5).press(0).ctrl_key('c').apart();
    s.move(14, 8);
    if (esc) s.key(kEsc);
    s.release(0);
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted);
    Image want = pic.bytes;
    if (esc) {
      fill(want, 10, 5, 10, 5, ' ', 0x27);  // saved already filled
    } else {
      fill(want, 10, 5, 14, 8, ' ', 0x27);
    }
    EXPECT_EQ(first_difference(document(), want), "") << "esc " << esc;
    EXPECT_EQ(current_background, 2);
  }
}

TEST(BoxMode, CtrlCWhileDraggingRefillsTheBoxWithTheNextBackground) {
  struct Case {
    int presses;
    bool esc;
  };
  const Case cases[] = {{1, false}, {2, false}, {7, false}, {8, false}, {9, false}, {1, true}, {3, true}};
  for (const Case& c : cases) {
    PictureFile pic(7, 3);
    Script s = press_in('b', 10, 5).move(14, 8);
    for (int i = 0; i < c.presses; ++i) s.ctrl_key('c');
    if (c.esc) s.key(kEsc);
    s.release(0);
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted);
    // The background counts through 0 to 7 and wraps: 7 presses give (1 + 7) % 8 = 0, 8 are back
    // at 1 and 9 give 2. Background 0 still fills with blanks in attribute 7, because the
    // foreground is not 0.
    int background = (1 + c.presses) % 8;
    Image want = pic.bytes;
    // The cells saved under the box are the picture's, whatever the refills.
    if (!c.esc) fill(want, 10, 5, 14, 8, ' ', static_cast<uint8_t>(background * 16 + 7));
    EXPECT_EQ(first_difference(document(), want), "") << c.presses << " presses, esc " << c.esc;
    EXPECT_EQ(current_background, background) << c.presses;
    EXPECT_EQ(current_foreground, 7);
  }
}

TEST(BoxMode, RefillThenMoveDrawsTheNewBoxInTheNewBackground) {
  PictureFile pic(7, 3);
  Result r = run(pic.args(), press_in('b', 10, 5).move(14, 8).ctrl_key('c').move(12, 6).release(0));
  ASSERT_TRUE(r.script_exhausted);
  Image want = pic.bytes;
  // Columns 13 and 14 and rows 7 and 8 of the old box return to the picture, though they had been
  // refilled in the new colour.
  fill(want, 10, 5, 12, 6, ' ', 0x27);
  EXPECT_EQ(first_difference(document(), want), "");
}

TEST(BoxMode, WholeScreenBoxSavesAndPutsBackAll4000Bytes) {
  struct Case {
    const char* name;
    int start_col, start_row, end_col, end_row;
    bool esc;
    int final_col, final_row;  // where the box ends up when kept
  };
  const Case cases[] = {
      {"Esc from the top-left", 1, 1, 80, 25, true, 0, 0},
      {"Esc from the bottom-right", 80, 25, 1, 1, true, 0, 0},
      {"kept", 1, 1, 80, 25, false, 80, 25},
      {"shrunk back", 1, 1, 80, 25, false, 3, 2},
  };
  for (const Case& c : cases) {
    PictureFile pic(7, 3);
    Script s = press_in('b', c.start_col, c.start_row).move(c.end_col, c.end_row);
    if (c.esc) {
      s.key(kEsc);
    } else {
      // For the box shrunk to (3, 2) six cells stay filled and the other 1994 come back from the
      // save; for the kept one this move goes to the cell the pointer is already on.
      s.move(c.final_col, c.final_row);
    }
    s.release(0);
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted);
    Image want = pic.bytes;
    if (!c.esc) fill(want, c.start_col, c.start_row, c.final_col, c.final_row, ' ', 23);
    EXPECT_EQ(first_difference(document(), want), "") << c.name;
  }
}

TEST(BoxMode, OtherKeysDuringADragAreDroppedOneAPass) {
  // The letter, both halves of F1 and Ctrl-K go one by one; the Ctrl-C or
  // Esc behind them still acts.
  for (bool esc : {false, true}) {
    PictureFile pic(7, 3);
    Script s = press_in('b', 10, 5).move(12, 7);
    // These keys are queued in one pass while a pass of the drag takes one, so the Ctrl-C is
    // reached after the x, the two halves of F1 and the Ctrl-K have gone.
    s.together().key(key_for('x')).key(kF1).ctrl_key('k').ctrl_key('c');
    if (esc) s.key(kEsc);
    s.apart().release(0);
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted);
    Image want = pic.bytes;
    if (!esc) fill(want, 10, 5, 12, 7, ' ', 0x27);
    EXPECT_EQ(first_difference(document(), want), "") << "esc " << esc << ": no help window, nothing typed";
    EXPECT_EQ(current_foreground, 7) << "Ctrl-K was dropped, not left for the mode loop";
    EXPECT_EQ(current_background, 2);
    EXPECT_FALSE(pc::key_available());
  }
}

TEST(BoxMode, RightClickDuringALeftDragShadesOneDrawing) {
  PictureFile pic(7, 3);
  Script shaded = press_in('b', 10, 5);
  // The right button is pressed and let go within one pass, with the left still down, and the
  // shade shows up at the next drawing, made by the move.
  shaded.together().press(1).release(1).apart().move(12, 6);
  Result r = run(pic.args(), shaded);
  ASSERT_TRUE(r.script_exhausted);
  Image want = pic.bytes;
  shade(want, 10, 5, 12, 6);
  EXPECT_EQ(first_difference(document(), want), "") << "the drawing after the right click";

  Script plain = shaded;
  plain.move(14, 7).release(0);
  r = run(pic.args(), plain);
  ASSERT_TRUE(r.script_exhausted);
  want = pic.bytes;
  fill(want, 10, 5, 14, 7, ' ', 23);
  EXPECT_EQ(first_difference(document(), want), "") << "the next move draws plain";
}

TEST(BoxMode, ButtonsThatStartTheBox) {
  struct Case {
    const char* name;
    std::vector<int> buttons;
    bool shaded;
  };
  const Case cases[] = {
      {"left", {0}, false},
      {"right alone: the mode loop took its press", {1}, false},
      {"both: the loop's question took only the left press", {0, 1}, true},
  };
  for (const Case& c : cases) {
    PictureFile pic(7, 3);
    Script s;
    s.ctrl_key('b');
    s.together().move(20, 10);
    for (int b : c.buttons) s.press(b);
    // Ends the pass with the presses and opens one for the releases, so that the buttons are seen
    // down before they come up.
    s.apart().together();
    for (int b : c.buttons) s.release(b);
    s.apart();
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted);
    Image want = pic.bytes;
    if (c.shaded) {
      shade(want, 20, 10, 20, 10);
    } else {
      fill(want, 20, 10, 20, 10, ' ', 23);
    }
    EXPECT_EQ(first_difference(document(), want), "") << c.name;
  }
}

TEST(BoxMode, BlackOnBlackBoxIsAShade) {
  PictureFile pic(7, 3);
  Script s;
  s.ctrl_key('c').click(16, 5);  // foreground 0
  s.ctrl_key('b').ctrl_key('c').click(16, 9);  // background 0
  s.together().move(30, 10).press(0).apart().move(33, 12).release(0);
  Result r = run(pic.args(), s);
  ASSERT_TRUE(r.script_exhausted);
  // Both colours have to be 0 before the picture is worth comparing: the attribute would be 0 * 16
  // + 0 = 0, and for that one the box keeps the characters and sets 7 instead of writing blanks.
  ASSERT_EQ(current_foreground, 0);
  ASSERT_EQ(current_background, 0);
  Image want = pic.bytes;
  shade(want, 30, 10, 33, 12);
  EXPECT_EQ(first_difference(document(), want), "");
}
