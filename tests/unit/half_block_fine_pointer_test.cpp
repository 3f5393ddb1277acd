// Half-block mode on a host that gives the place within the cell while the
// mode wants it (a terminal with pixel reports): the unit row picks the dot,
// Tab does nothing, and the mode wants the place only while it lasts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/half_block_mode.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

constexpr uint8_t kLower = 0xDC;
constexpr uint16_t kAltD = 0x2000;

Screen black() { return Screen(4000, 0); }

// A click of the left button at a unit row of the cell.
Script click_within(int col, int row, int unit_row) {
  Script s;
  s.together().move_within(col, row, unit_row).press(0).apart().release(0).move(70, 22);
  return s;
}

// The document's cell as its upper and lower dot colours.
std::string dots(int col, int row) {
  Dots d = dots_of(ch_of(document(), col, row), attr_of(document(), col, row));
  return std::to_string(d.upper) + "/" + std::to_string(d.lower);
}

Result run_half(const Script& s, bool fine) {
  write_file("doc.bin", black());
  Options o;
  o.status_row = true;
  o.fine_pointer = fine;
  return run({"doc.bin"}, s, o);
}

TEST(HalfBlockFinePointer, TheUnitRowPicksTheDotAndTabDoesNothing) {
  WorkDir dir;
  Script s = Script().key(kAltD).key(kTab);
  s = then(s, then(click_within(10, 10, 3), click_within(11, 10, 4)));
  Result fine = run_half(s, true);
  EXPECT_EQ(dots(10, 10), "7/0") << "units 0-3 are the upper dot, Tab or not";
  EXPECT_EQ(dots(11, 10), "0/7") << "units 4-7 the lower";
  ASSERT_TRUE(fine.status_row);
  EXPECT_EQ(fine.status_row->mode_glyph, 0) << "no dot row to show";

  // The same input where the host gives only the cell: Tab chose the lower
  // dots, whatever unit the pointer was at.
  Result coarse = run_half(s, false);
  EXPECT_EQ(dots(10, 10), "0/7");
  EXPECT_EQ(dots(11, 10), "0/7");
  ASSERT_TRUE(coarse.status_row);
  EXPECT_EQ(coarse.status_row->mode_glyph, kLower);
}

struct LeaveCase {
  const char* name;
  Script keys;  // after Alt-D
  std::vector<bool> wants;
};

TEST(HalfBlockFinePointer, IsWantedFromEnteringTheModeToLeavingItEveryWay) {
  WorkDir dir;
  const LeaveCase cases[] = {
      {"another mode's key", Script().ctrl_key('b'), {true, false}},
      {"text editing", Script().ctrl_key('t'), {true, false}},
      {"the quit question", Script().key(kEsc).text("y"), {true, false}},
      {"a window is no leaving", Script().key(kF1).key(kEsc), {true}},
      {"the mode's key again", Script().key(kAltD), {true}},
      {"back again", Script().ctrl_key('d').key(kAltD).ctrl_key('t'), {true, false, true, false}},
  };
  for (const LeaveCase& c : cases) {
    Result r = run_half(then(Script().key(kAltD), c.keys), true);
    EXPECT_EQ(r.fine_pointer_wants, c.wants) << c.name;
  }
  EXPECT_TRUE(run_half(Script().ctrl_key('d').ctrl_key('t'), true).fine_pointer_wants.empty())
      << "no other mode wants it";
}

}  // namespace
