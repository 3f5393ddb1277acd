// The help window on the scripted host, over a loaded picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/credits.h"
#include "mouse/mouse.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"
#include "tests/support/scripted_host.h"
#include "tests/support/help_text.h"
#include "tests/unit/picture_fixture.h"

using namespace script;
using namespace picture;

namespace {

// The help window as it stands over this document.
Image help_over(Image img) {
  picture::framed_window(img, 13, 5, 67, 19, 31);
  text(img, 34, 5, " VELLUMIX Help ", 31);
  for (int i = 0; i < 11; ++i) text(img, 14, 6 + i, support::kHelpLines[i], 23);
  text(img, 14, 17, " ", 23);  // the blank line after them
  // The scroll blanked the last row in the help text's attribute.
  text(img, 14, 18, std::string(53, ' '), 23);
  text(img, 14, 18, std::string(" VELLUMIX v1.0 ") + kCredit, 23);
  return img;
}

}  // namespace

TEST(HelpWindow, SameWindowFromEveryMode) {
  struct Case {
    const char* name;
    Script script;
  };
  const Case cases[] = {
      {"F1 in text editing", Script().key(kF1)},
      {"Alt-H in text editing", Script().key(alt('h'))},
      {"F1 in box mode", Script().ctrl_key('b').key(kF1)},
      {"Alt-H in drawing mode", Script().ctrl_key('d').key(alt('h'))},
  };
  for (const Case& c : cases) {
    PictureFile pic(5, 9);
    Result r = run(pic.args(), c.script);
    ASSERT_TRUE(r.script_exhausted) << c.name;
    EXPECT_EQ(first_difference(document(), help_over(pic.bytes)), "") << c.name;
    EXPECT_EQ(row_text(18, 14, 27), " VELLUMIX v1.0") << c.name;
    EXPECT_EQ(pointer_visible, 1) << c.name << ": shown while the window waits";
    EXPECT_FALSE(pc::video.cursor_visible) << c.name;
  }
}

TEST(HelpWindow, KeyOrPressClosesItAndTheDocumentIsWhole) {
  struct Case {
    const char* name;
    bool box_mode;
    Script closing;
  };
  Script held_press;
  held_press.together().move(40, 12).press(0).apart().move(45, 15).release(0);
  const Case cases[] = {
      {"F1 again does not reopen", false, Script().key(kF1)},
      {"a letter is not typed", false, Script().key(key_for('a'))},
      {"Esc does not ask to quit", true, Script().key(kEsc)},
      {"left click far away", false, Script().click(80, 25, 0)},
      {"left click inside", false, Script().click(40, 12, 0)},
      {"right click on the shadow", false, Script().click(68, 20, 1)},
      {"right click in box mode", true, Script().click(5, 22, 1)},
      {"held press in box mode starts no box", true, held_press},
  };
  for (const Case& c : cases) {
    PictureFile pic(5, 9);
    Script s;
    if (c.box_mode) s.ctrl_key('b');
    s.key(kF1);
    s.groups.insert(s.groups.end(), c.closing.groups.begin(), c.closing.groups.end());
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted) << c.name;
    EXPECT_EQ(first_difference(document(), pic.bytes), "") << c.name;
    EXPECT_FALSE(pc::key_available()) << c.name;
    EXPECT_EQ(pointer_visible, 1) << c.name;
    if (!c.box_mode) {
      // Text editing waits again with its cursor where it was: the press
      // that closed the window is not handed on.
      EXPECT_TRUE(pc::video.cursor_visible) << c.name;
      EXPECT_EQ(pc::video.cursor_col, 1) << c.name;
      EXPECT_EQ(pc::video.cursor_row, 1) << c.name;
    } else {
      EXPECT_FALSE(pc::video.cursor_visible) << c.name;
    }
  }
}

// The closing key is taken as a whole key word: nothing of F1 is left for
// the save window's name field to read.
TEST(HelpWindow, ClosingExtendedKeyLeavesNothingBehind) {
  Result r = run({}, Script().key(kF1).key(kF1).key(kF2).text("x"));
  ASSERT_TRUE(r.script_exhausted);
  EXPECT_EQ(row_text(11, 31, 32), "x ");
}
