// The four shape modes together, as a user meets them: a line, a frame, a
// fill inside the frame, and a block lifted, stamped and mirrored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/colours.h"
#include "screen/undo_history.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// Blanks in 7 with ten cells in rows 1 and 2 to lift.
Screen canvas() {
  Screen s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = ' ';
    s[i * 2 + 1] = 7;
  }
  const std::string top = "AB/[\xDA", bottom = "de(f\xC0";
  for (int c = 0; c < 5; ++c) {
    set_cell(s, 1 + c, 1, static_cast<uint8_t>(top[c]), static_cast<uint8_t>(0x10 + c));
    set_cell(s, 1 + c, 2, static_cast<uint8_t>(bottom[c]), static_cast<uint8_t>(0x20 + c));
  }
  return s;
}

}  // namespace

TEST(ShapeModes, ALineAFrameAFillAndABlock) {
  WorkDir dir;
  Screen doc = canvas();
  const uint8_t paint = 0x17;  // blue background, grey foreground: the start-up colours
  Script s;
  s.key(alt('n'));
  s = then(s, drag({{10, 5}, {15, 5}, {20, 5}}));
  s.key(alt('r'));
  s = then(s, drag({{10, 10}, {20, 14}}));
  s.key(alt('f')).click(15, 12);
  s.key(alt('b'));
  s = then(s, drag({{1, 1}, {5, 2}}));
  s.move(30, 10).click(30, 10);
  run_on(doc, s);

  Screen want = doc;
  for (int col = 10; col <= 20; ++col) set_cell(want, col, 5, ' ', paint);
  for (int col = 11; col <= 19; ++col) {
    set_cell(want, col, 10, 0xC4, paint);
    set_cell(want, col, 14, 0xC4, paint);
  }
  for (int row = 11; row <= 13; ++row) {
    set_cell(want, 10, row, 0xB3, paint);
    set_cell(want, 20, row, 0xB3, paint);
    for (int col = 11; col <= 19; ++col) set_cell(want, col, row, ' ', paint);
  }
  set_cell(want, 10, 10, 0xDA, paint);
  set_cell(want, 20, 10, 0xBF, paint);
  set_cell(want, 10, 14, 0xC0, paint);
  set_cell(want, 20, 14, 0xD9, paint);
  for (int row = 1; row <= 2; ++row) {
    for (int col = 1; col <= 5; ++col) {
      set_cell(want, 29 + col, 9 + row, ch_of(doc, col, row), attr_of(doc, col, row));
    }
  }
  EXPECT_EQ(differences(document(), want), std::vector<Place>{});
  EXPECT_EQ(undoable_steps(), 4) << "line, frame, fill, stamp";

  // H, then a click elsewhere: the mirror image, its glyphs turned too.
  run_on(doc, then(s, Script().text("h").move(40, 20).click(40, 20)));
  const std::string mirrored_top = "\xBF]\\BA", mirrored_bottom = "\xD9" "f)ed";
  for (int c = 0; c < 5; ++c) {
    set_cell(want, 40 + c, 20, static_cast<uint8_t>(mirrored_top[c]), static_cast<uint8_t>(0x14 - c));
    set_cell(want, 40 + c, 21, static_cast<uint8_t>(mirrored_bottom[c]), static_cast<uint8_t>(0x24 - c));
  }
  EXPECT_EQ(differences(document(), want), std::vector<Place>{});
}
