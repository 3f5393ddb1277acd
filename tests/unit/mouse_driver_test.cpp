/*
 * Calls the mouse driver through its registers, as a program would, while moving the pointer and
 * the buttons from the host's side. The checks compare two views: the screen bytes, which include
 * the inverted pointer cell, and the document copy, which must never show it. Each test resets the
 * driver before using it, and a reset leaves the pointer hidden, so a test that wants to see it
 * has to show it first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/mouse_driver.h"
#include "tests/support/layer_host.h"

namespace {

using layer::LayerTest;

class DriverTest : public LayerTest {
 protected:
  // The driver writes its answers into the registers it was given, so the returned copy holds the
  // results and no longer the arguments. AX carries the function number in and, for a reset, says
  // on return whether there is a driver.
  static pc::MouseRegisters call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::MouseRegisters r{ax, bx, cx, dx};
    pc::mouse_interrupt(r);
    return r;
  }
};

// The shown attribute is (attr & 0x77) ^ 0x77. For 0x9E the mask leaves 0x16, and inverting that
// gives 0x61.
TEST_F(DriverTest, PointerInvertsColoursAndDropsIntensityAndBlink) {
  const std::vector<std::pair<uint8_t, uint8_t>> cases = {
      {0x1F, 0x60}, {0x07, 0x70}, {0x70, 0x07}, {0x9E, 0x61}, {0xFF, 0x00}, {0x00, 0x77}, {0x88, 0x77},
  };
  for (auto [attr, shown] : cases) {
    fresh();
    ASSERT_NE(call(pc::kMouseReset).ax, 0);
    poke(10, 5, 0xB1, attr);
    pc::move_pointer_to_cell(10, 5);
    call(pc::kShowPointer);
    EXPECT_EQ(attr_at(10, 5), shown) << std::hex << "attribute 0x" << int(attr);
    EXPECT_EQ(ch_at(10, 5), 0xB1) << "the character stays";
    // The masked bits cannot be computed back: inverting 0x60 again gives 0x17, not 0x1F. Hiding
    // has to restore the saved attribute.
    call(pc::kHidePointer);
    EXPECT_EQ(attr_at(10, 5), attr) << "hiding puts the cell back";
  }
}

TEST_F(DriverTest, MovingPutsTheOldCellBack) {
  ASSERT_NE(call(pc::kMouseReset).ax, 0);
  fill_pattern(6);
  poke(10, 5, 'A', 0x1F);
  poke(11, 5, 'B', 0x07);
  // Taken while the pointer is still hidden, so these bytes can stand for the document in every
  // later comparison.
  std::vector<uint8_t> document = video_bytes();
  pc::move_pointer_to_cell(10, 5);
  call(pc::kShowPointer);
  EXPECT_EQ(attr_at(10, 5), 0x60);
  // The local variable hides the fixture's function of the same name, hence the qualified call.
  EXPECT_EQ(LayerTest::document(), document);

  pc::move_pointer_to_cell(11, 5);
  EXPECT_EQ(attr_at(10, 5), 0x1F);
  EXPECT_EQ(attr_at(11, 5), 0x70);
  EXPECT_EQ(LayerTest::document(), document);

  // The program's own move, function 4, does the same.
  call(pc::kSetPosition, 0, 8 * 39, 8 * 12);
  EXPECT_EQ(attr_at(11, 5), 0x07);
  EXPECT_EQ(LayerTest::document(), document);

  // A move within the same cell redraws nothing.
  call(pc::kSetPosition, 0, 8 * 39 + 5, 8 * 12 + 3);
  // Units 317 and 99 divided by 8 still give column 40 and row 13, counted from 1. Drawing the
  // pointer over itself would invert the cell twice, and this comparison would fail.
  EXPECT_EQ(attr_at(40, 13), static_cast<uint8_t>((document[(12 * 80 + 39) * 2 + 1] & 0x77) ^ 0x77));

  call(pc::kHidePointer);
  EXPECT_EQ(video_bytes(), document);
  EXPECT_EQ(LayerTest::document(), document);
}

// Counting from -1 after a reset, with 0 meaning shown: show gives 0, two hides give -2, one show
// gives -1 and is still hidden, the next gives 0. A further show stays at 0, so a single hide is
// enough again.
TEST_F(DriverTest, HiddenPointerIsNotDrawnAndItsCounterNests) {
  ASSERT_NE(call(pc::kMouseReset).ax, 0);
  fill_pattern(7);
  std::vector<uint8_t> document = video_bytes();
  pc::move_pointer_to_cell(3, 3);
  EXPECT_EQ(video_bytes(), document) << "hidden after reset";
  call(pc::kShowPointer);
  EXPECT_NE(video_bytes(), document);
  call(pc::kHidePointer);
  call(pc::kHidePointer);
  call(pc::kShowPointer);
  EXPECT_EQ(video_bytes(), document) << "two hides need two shows";
  call(pc::kShowPointer);
  EXPECT_NE(video_bytes(), document);
  call(pc::kShowPointer);
  call(pc::kHidePointer);
  EXPECT_EQ(video_bytes(), document) << "shows beyond visible do not count";
}

TEST_F(DriverTest, ResetHidesThePointerAndAnswersThePointingDevice) {
  ASSERT_NE(call(pc::kMouseReset).ax, 0);
  fill_pattern(8);
  std::vector<uint8_t> document = video_bytes();
  call(pc::kShowPointer);
  ASSERT_NE(video_bytes(), document);
  // A reset with the pointer on the screen must also put its cell back, not just forget it.
  EXPECT_NE(call(pc::kMouseReset).ax, 0);
  EXPECT_EQ(video_bytes(), document);

  fresh();
  // Set after fresh() and before the reset, because the reset is the call that answers whether a
  // device is there.
  host.device = false;
  EXPECT_EQ(call(pc::kMouseReset).ax, 0);
  pc::move_pointer_to_cell(5, 5);
  call(pc::kShowPointer);
  EXPECT_EQ(attr_at(5, 5), 7) << "no driver, no pointer";
}

TEST_F(DriverTest, PressCountsPerButtonClearedByTheirQuery) {
  ASSERT_NE(call(pc::kMouseReset).ax, 0);
  for (int i = 0; i < 3; ++i) {
    pc::set_button(0, true);
    pc::set_button(0, false);
  }
  pc::set_button(1, true);
  pc::set_button(1, true);  // still down: no new press
  // The button is chosen in BX, and the count comes back in BX. The query clears the count but not
  // the held state, so button 1 still reads as mask 2 at the end.
  EXPECT_EQ(call(pc::kPressData, 0).bx, 3);
  EXPECT_EQ(call(pc::kPressData, 0).bx, 0);
  pc::MouseRegisters right = call(pc::kPressData, 1);
  EXPECT_EQ(right.bx, 1);
  EXPECT_EQ(right.ax, 2) << "AX holds the buttons down";
  EXPECT_EQ(call(pc::kPressData, 1).bx, 0);
  EXPECT_EQ(call(pc::kPressData, 2).bx, 0) << "no such button";
  EXPECT_EQ(call(pc::kPositionAndButtons).bx, 2);
}

TEST_F(DriverTest, ResetClearsThePressCounts) {
  ASSERT_NE(call(pc::kMouseReset).ax, 0);
  pc::set_button(0, true);
  pc::set_button(0, false);
  // The button is already up here, so the count is the one thing the reset has left to clear.
  ASSERT_NE(call(pc::kMouseReset).ax, 0);
  EXPECT_EQ(call(pc::kPressData, 0).bx, 0);
}

TEST_F(DriverTest, PositionInUnitsAndClampedToTheScreen) {
  ASSERT_NE(call(pc::kMouseReset).ax, 0);
  const std::vector<std::pair<int, int>> cells = {{1, 1}, {80, 25}, {0, 0}, {81, 26}, {-5, 40}};
  for (auto [col, row] : cells) {
    pc::move_pointer_to_cell(col, row);
    pc::MouseRegisters r = call(pc::kPositionAndButtons);
    // Cells count from 1 and units from 0, eight to a cell: (81, 26) is held to (80, 25) and reads
    // 632, 192, while (-5, 40) becomes (1, 25) and reads 0, 192.
    int c = col < 1 ? 1 : col > 80 ? 80 : col;
    int rw = row < 1 ? 1 : row > 25 ? 25 : row;
    EXPECT_EQ(r.cx, (c - 1) * 8) << col << "," << row;
    EXPECT_EQ(r.dx, (rw - 1) * 8) << col << "," << row;
  }
  call(pc::kSetPosition, 0, 5000, 5000);
  pc::MouseRegisters r = call(pc::kPositionAndButtons);
  // Any unit inside the last cell will do, from 632 to 639 across and from 192 to 199 down.
  EXPECT_LE(r.cx, 639);
  EXPECT_GE(r.cx, 632);
  EXPECT_LE(r.dx, 199);
  EXPECT_GE(r.dx, 192);
}

TEST_F(DriverTest, RangesTakeTheirEndsInEitherOrder) {
  ASSERT_NE(call(pc::kMouseReset).ax, 0);
  // The larger end is passed first. Cell (80, 25) would be 632, 192 and is held to 496, 152; cell
  // (1, 1) would be 0, 0 and is raised to 120, 32.
  call(pc::kHorizontalRange, 0, 496, 120);
  call(pc::kVerticalRange, 0, 152, 32);
  pc::move_pointer_to_cell(80, 25);
  pc::MouseRegisters r = call(pc::kPositionAndButtons);
  EXPECT_EQ(r.cx, 496);
  EXPECT_EQ(r.dx, 152);
  pc::move_pointer_to_cell(1, 1);
  r = call(pc::kPositionAndButtons);
  EXPECT_EQ(r.cx, 120);
  EXPECT_EQ(r.dx, 32);
}

TEST_F(DriverTest, CopyWithoutPointerIsTheDocument) {
  ASSERT_NE(call(pc::kMouseReset).ax, 0);
  fill_pattern(9);
  std::vector<uint8_t> document = video_bytes();
  EXPECT_EQ(LayerTest::document(), document) << "hidden";
  pc::move_pointer_to_cell(80, 25);
  call(pc::kShowPointer);
  // Makes sure the pointer really is drawn, or the next comparison would prove nothing. The last
  // cell's attribute is the final byte of the 4000, where a copy that stops short would show.
  ASSERT_NE(video_bytes(), document);
  EXPECT_EQ(LayerTest::document(), document) << "shown on the last cell";
}

}  // namespace
