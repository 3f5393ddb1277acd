// A drag under way is not the document: the rubber band of a box, line or
// frame drag covers it as a window does, so a copy made while the button is
// held holds the document without the band.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;
namespace fs = std::filesystem;

namespace {

// An 'x' typed at (5, 6): the document differs from the file, so a copy is due.
Script an_edit() { return Script().click(5, 6).text("x").move(40, 20); }

// The button pressed at (10, 3) and held at (30, 9).
Script held_drag() {
  Script s;
  s.together().move(10, 3).press(0).apart();
  s.move(20, 6).move(30, 9);
  return s;
}

struct DragCase {
  const char* name;
  Script mode;  // the key that enters the mode from text editing
  Script ending;
  int status;
  friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

class DragCopy : public ::testing::TestWithParam<DragCase> {
 protected:
  WorkDir dir;
};

TEST_P(DragCopy, TheCopyHoldsTheDocumentWithoutTheBand) {
  const DragCase& c = GetParam();
  // The reference: the same edit and mode, no drag.
  Result plain = run_on(pattern(3), then(then(an_edit(), c.mode), c.ending));
  ASSERT_EQ(plain.status, c.status) << plain.err;
  const Screen want = read_file("doc.bin.save");
  fs::remove("doc.bin.save");

  Result r = run_on(pattern(3), then(then(then(an_edit(), c.mode), held_drag()), c.ending));
  ASSERT_EQ(r.status, c.status) << r.err;
  ASSERT_TRUE(fs::exists("doc.bin.save")) << r.err;
  EXPECT_EQ(read_file("doc.bin.save"), want);
  EXPECT_FALSE(fs::exists("doc.bin.save.1"));

  // The band was on the screen when the run ended: the copy left it out.
  Screen shown = document();
  int band_cells = 0;
  for (int row = 3; row <= 9; ++row)
    for (int col = 10; col <= 30; ++col)
      if (ch_of(shown, col, row) != ch_of(want, col, row) || attr_of(shown, col, row) != attr_of(want, col, row))
        ++band_cells;
  EXPECT_GT(band_cells, 0) << "the drag drew nothing to leave out";
}

// Unchanged but for a band: nothing to lose, so no copy at all.
TEST_P(DragCopy, ABandAloneIsNoChange) {
  const DragCase& c = GetParam();
  Result r = run_on(pattern(3), then(then(c.mode, held_drag()), c.ending));
  ASSERT_EQ(r.status, c.status) << r.err;
  EXPECT_FALSE(fs::exists("doc.bin.save")) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragCopy,
    ::testing::Values(DragCase{"BoxHangUp", Script().ctrl_key('B'), Script().hang_up(143), 143},
                      DragCase{"LineHangUp", Script().key(alt('N')), Script().hang_up(129), 129},
                      DragCase{"FrameHangUp", Script().key(alt('R')), Script().hang_up(143), 143},
                      DragCase{"BoxBreakFromOutside", Script().ctrl_key('B'), Script().outside_brk(), 0},
                      DragCase{"LineBreakFromOutside", Script().key(alt('N')), Script().outside_brk(), 0},
                      DragCase{"FrameHangUpWhileDrawing", Script().key(alt('R')), Script().hang_up_at_draw(143), 143}),
    [](const auto& p) { return std::string(p.param.name); });

// After the release the shape is the document, and a copy holds it.
TEST(DragCopyAfterRelease, TheReleasedBoxIsInTheCopy) {
  WorkDir dir;
  Script s = then(Script().ctrl_key('B'), held_drag());
  s.release(0).move(60, 20).hang_up(143);
  Result r = run_on(pattern(3), s);
  ASSERT_EQ(r.status, 143) << r.err;
  EXPECT_EQ(read_file("doc.bin.save"), document());
}

}  // namespace
