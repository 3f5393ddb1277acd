// What box mode and drawing mode do alike, one row for each mode: a press
// held still paints its one cell, and a press that is over before the mode
// first asks about the buttons paints nothing but still hides the cursor.
#include <gtest/gtest.h>

#include <ostream>

#include "mouse/mouse.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/picture_fixture.h"

using namespace script;
using namespace picture;

namespace {

struct ModeRow {
  const char* name;
  char key;     // Ctrl with it enters the mode
  int offset;   // of the picture the mode paints over
  bool stroke_hides_pointer;  // a stroke hides the pointer while it paints
  friend void PrintTo(const ModeRow& r, std::ostream* os) { *os << r.name; }
};

class PaintingMode : public ::testing::TestWithParam<ModeRow> {};

TEST_P(PaintingMode, HeldPressWithoutMovementPaintsOneCell) {
  PictureFile pic(7, GetParam().offset);
  Result r = run(pic.args(), press_in(GetParam().key, 10, 5).release(0));
  ASSERT_TRUE(r.script_exhausted);
  Image want = pic.bytes;
  fill(want, 10, 5, 10, 5, ' ', 23);
  EXPECT_EQ(first_difference(document(), want), "");
  EXPECT_FALSE(pc::video.cursor_visible);
  EXPECT_EQ(pointer_visible, 1);
}

// A refused quit leaves the cursor showing; a click that is over before the
// mode first asks about the buttons paints nothing, but the mode took it
// (drawing: the pointer hidden, one look at the buttons, shown again).
TEST_P(PaintingMode, PressOverBeforeTheFirstQueryPaintsNothingButHidesTheCursor) {
  for (bool click : {false, true}) {
    SCOPED_TRACE(click ? "click" : "no click");
    PictureFile pic(7, GetParam().offset);
    Script s;
    s.ctrl_key(GetParam().key).key(kEsc).text("n");
    if (click) s.click(10, 5);
    Result r = run(pic.args(), s);
    ASSERT_TRUE(r.script_exhausted);
    EXPECT_EQ(first_difference(document(), pic.bytes), "");
    EXPECT_EQ(pc::video.cursor_visible, !click);
    if (!click || !GetParam().stroke_hides_pointer) continue;
    size_t taken = r.calls.size();
    for (size_t i = 0; i < r.calls.size(); ++i) {
      if (r.calls[i].in.ax == pc::kPressData && r.calls[i].out.bx != 0) taken = i;
    }
    ASSERT_LT(taken + 3, r.calls.size());
    EXPECT_EQ(r.calls[taken + 1].in.ax, pc::kHidePointer);
    EXPECT_EQ(r.calls[taken + 2].in.ax, pc::kPositionAndButtons);
    EXPECT_EQ(r.calls[taken + 2].out.bx, 0);
    EXPECT_EQ(r.calls[taken + 3].in.ax, pc::kShowPointer);
    EXPECT_EQ(pointer_visible, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PaintingMode,
                         ::testing::Values(ModeRow{"Box", 'b', 3, false}, ModeRow{"Drawing", 'd', 5, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
