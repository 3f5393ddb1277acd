// The start-up banner on the scripted host. With no key typed for it, the
// run stops in the banner's wait for its key, banner and all on screen.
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
#include "tests/unit/picture_fixture.h"

using namespace script;
using namespace picture;

namespace {

// The banner as it stands over this document.
Image banner_over(Image img) {
  picture::framed_window(img, 20, 7, 60, 17, 31);
  const uint8_t letter_attrs[] = {144, 146, 147, 148, 149, 150, 151, 152};
  for (int i = 0; i < 8; ++i) put(img, 37 + i, 8, static_cast<uint8_t>("VELLUMIX"[i]), letter_attrs[i]);
  text(img, 25, 10, "ENDOOM editing utility for DOOM", 31);
  text(img, 31, 13, kCredit, 31);
  text(img, 32, 14, kContact, 31);
  return img;
}

Options no_banner_key() {
  Options o;
  o.answer_banner = false;
  return o;
}

}  // namespace

TEST(Banner, WindowAndTuneBeforeTheKey) {
  Result r = run({}, Script(), no_banner_key());
  ASSERT_TRUE(r.script_exhausted);
  // The pointer is hidden: video memory is exactly the banner.
  EXPECT_EQ(first_difference(screen_bytes(), banner_over(cleared_screen())), "");
  EXPECT_EQ(pointer_visible, 0);
  EXPECT_FALSE(pc::video.cursor_visible);

  struct Step {
    unsigned hz;
    int64_t at_ms;
  };
  const Step tune[] = {{196, 0}, {0, 200}, {196, 210}, {0, 410}, {196, 420}, {0, 620}, {261, 630}, {0, 1330}};
  ASSERT_EQ(r.tones.size(), std::size(tune));
  for (size_t i = 0; i < r.tones.size(); ++i) {
    EXPECT_EQ(r.tones[i].hz, tune[i].hz) << "step " << i;
    EXPECT_EQ(r.tones[i].at_ms, tune[i].at_ms) << "step " << i;
  }
  EXPECT_EQ(r.clock_ms, 1330) << "the key is waited for once the tune is over";
}

TEST(Banner, OverALoadedPictureAndGoneWithTheKey) {
  PictureFile pic(13, 2);
  Result r = run(pic.args(), Script(), no_banner_key());
  ASSERT_TRUE(r.script_exhausted);
  EXPECT_EQ(first_difference(screen_bytes(), banner_over(pic.bytes)), "");

  r = run(pic.args(), Script().key(key_for('a')), no_banner_key());
  ASSERT_TRUE(r.script_exhausted);
  EXPECT_EQ(first_difference(document(), pic.bytes), "") << "every cell, the shadow's too, as loaded";
  EXPECT_EQ(pointer_visible, 1);
}

TEST(Banner, ClickDoesNotEndItAndThePointerStaysHidden) {
  Result r = run({}, Script().click(40, 12).click(5, 5), no_banner_key());
  ASSERT_TRUE(r.script_exhausted);
  EXPECT_EQ(first_difference(screen_bytes(), banner_over(cleared_screen())), "");
  // The reset shows the pointer once; from start-up's hide on it stays hidden.
  size_t hidden = r.calls.size();
  for (size_t i = 0; i < r.calls.size() && hidden == r.calls.size(); ++i) {
    if (r.calls[i].in.ax == pc::kHidePointer) hidden = i;
  }
  ASSERT_LT(hidden, r.calls.size());
  for (size_t i = hidden; i < r.calls.size(); ++i) EXPECT_NE(r.calls[i].in.ax, pc::kShowPointer) << "call " << i;

  r = run({}, Script().click(40, 12).key(key_for('a')), no_banner_key());
  ASSERT_TRUE(r.script_exhausted);
  EXPECT_EQ(first_difference(document(), cleared_screen()), "");
  EXPECT_EQ(pointer_visible, 1);
}

TEST(Banner, ClosingKeyIsConsumed) {
  // Each of these would type, open a window or ask to quit if handed on.
  struct Case {
    const char* name;
    Script script;
  };
  const Case cases[] = {
      {"a", Script().key(key_for('a'))},   {"Enter", Script().key(kEnter)},
      {"F1", Script().key(kF1)},           {"Alt-H", Script().key(alt('h'))},
      {"Esc", Script().key(kEsc)},         {"Ctrl-C", Script().ctrl_key('c')},
      {"F3", Script().key(kF3)},
  };
  for (const Case& c : cases) {
    Result r = run({}, c.script, no_banner_key());
    ASSERT_TRUE(r.script_exhausted) << c.name;
    EXPECT_EQ(first_difference(document(), cleared_screen()), "") << c.name;
    EXPECT_FALSE(pc::key_available()) << c.name;
    // Text editing waits with its cursor on the top-left cell.
    EXPECT_TRUE(pc::video.cursor_visible) << c.name;
    EXPECT_EQ(pc::video.cursor_col, 1) << c.name;
    EXPECT_EQ(pc::video.cursor_row, 1) << c.name;
  }
}
