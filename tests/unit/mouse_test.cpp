/*
 * Tests the mouse functions from two sides: the driver calls they send and the answers they give.
 * A test usually starts with boot_mouse, acts as the user through the pc functions, asks the mouse
 * functions and compares the log in calls with an expected list. The log, the button counts and
 * the screen are shared by everything within a test. Tests therefore clear the log between steps,
 * or call fresh and boot_mouse again for a new case. The exact comparisons rely on boot_mouse
 * leaving the log empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mouse/mouse.h"
#include "tests/support/layer_host.h"

namespace {

using layer::LayerTest;

// What the program sent: function, and the registers that function takes.
struct Sent {
  uint16_t ax, bx, cx, dx;
  // Tell expect_calls which registers belong to the request. The others are not compared, since
  // the function does not take them.
  bool uses_bx, uses_cx_dx;
};

// The zeros in these three helpers only fill registers whose flag is false, so they are never
// compared.
Sent fn(uint16_t ax) { return {ax, 0, 0, 0, false, false}; }
Sent fn_bx(uint16_t ax, uint16_t bx) { return {ax, bx, 0, 0, true, false}; }
Sent fn_cx_dx(uint16_t ax, uint16_t cx, uint16_t dx) { return {ax, 0, cx, dx, false, true}; }

class MouseTest : public LayerTest {
 protected:
  // Compares the whole log in order, so an extra, missing or swapped call fails. The size is
  // asserted first because the loop indexes calls by the expected list; a failed assertion leaves
  // this helper but not the calling test.
  void expect_calls(const std::vector<Sent>& want, const char* what) {
    ASSERT_EQ(calls.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      const pc::MouseRegisters& in = calls[i].in;
      EXPECT_EQ(in.ax, want[i].ax) << what << " call " << i;
      if (want[i].uses_bx) {
        EXPECT_EQ(in.bx, want[i].bx) << what << " call " << i;
      }
      if (want[i].uses_cx_dx) {
        EXPECT_EQ(in.cx, want[i].cx) << what << " call " << i;
        EXPECT_EQ(in.dx, want[i].dx) << what << " call " << i;
      }
    }
  }
  // Button 0 is the left one and 1 the right one. Afterwards the button is up, but the driver
  // still has a press to report.
  static void press_and_release(int button) {
    pc::set_button(button, true);
    pc::set_button(button, false);
  }
};

TEST_F(MouseTest, ResetWithoutPointingDeviceMakesOnlyTheStatusCall) {
  host.device = false;
  fill_pattern(1);
  // Taken after the pattern is drawn and before the reset, so a pointer drawn on any cell would
  // show up as a difference.
  std::vector<uint8_t> screen = video_bytes();
  EXPECT_EQ(mouse_reset(), 0);
  expect_calls({fn(pc::kMouseReset)}, "no device");
  EXPECT_EQ(pointer_visible, 0);
  EXPECT_EQ(video_bytes(), screen);
}

TEST_F(MouseTest, ResetPlacesThePointerTopLeftAndShowsIt) {
  poke(1, 1, 'Q', 0x1F);
  EXPECT_EQ(mouse_reset(), 1);
  // The position is set before the pointer is shown, so it first appears on the top-left cell.
  // Driver positions count from 0, while mouse_cell answers cells counted from 1.
  expect_calls({fn(pc::kMouseReset), fn_cx_dx(pc::kSetPosition, 0, 0), fn(pc::kShowPointer)}, "reset");
  EXPECT_EQ(pointer_visible, 1);
  EXPECT_EQ(attr_at(1, 1), 0x60) << "the pointer is drawn on the top-left cell";
  EXPECT_EQ(ch_at(1, 1), 'Q');
  calls.clear();
  int col = 0, row = 0;
  mouse_cell(col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
}

// Edges are cells counted from 1, and the expected ranges are driver units, 8 to a cell. Column 16
// gives (16 - 1) * 8 = 120, column 63 gives 496, row 5 gives 32 and row 20 gives 152.
struct ConfineCase {
  int l, t, r, b;
  uint16_t x_low, x_high, y_low, y_high;
};

TEST_F(MouseTest, ConfineSendsTheFirstUnitOfTheEdgeCells) {
  const std::vector<ConfineCase> cases = {
      {16, 5, 63, 20, 120, 496, 32, 152},
      {1, 1, 80, 25, 0, 632, 0, 192},
      {40, 13, 40, 13, 312, 312, 96, 96},
  };
  for (const ConfineCase& c : cases) {
    fresh();
    boot_mouse();
    mouse_confine(c.l, c.t, c.r, c.b);
    expect_calls({fn_cx_dx(pc::kHorizontalRange, c.x_low, c.x_high), fn_cx_dx(pc::kVerticalRange, c.y_low, c.y_high)}, "confine");
  }
}

struct ClampCase {
  int l, t, r, b;     // confined to
  int to_col, to_row;  // the host moves the pointer here
  int col, row;        // mouse_cell answers
};

// Each axis is limited on its own. With the rectangle 16,5 to 63,20 a move to (80, 1) answers (63,
// 5), while (40, 12) lies inside and comes back unchanged. The edge cells themselves belong to the
// rectangle.
TEST_F(MouseTest, ConfinedPointerAnswersOnlyCellsOfTheRectangle) {
  const std::vector<ClampCase> cases = {
      {16, 5, 63, 20, 80, 25, 63, 20}, {16, 5, 63, 20, 1, 1, 16, 5},    {16, 5, 63, 20, 80, 1, 63, 5},
      {16, 5, 63, 20, 1, 25, 16, 20},  {16, 5, 63, 20, 40, 12, 40, 12}, {16, 5, 63, 20, 63, 20, 63, 20},
      {1, 1, 80, 25, 80, 25, 80, 25},  {1, 1, 80, 25, 1, 1, 1, 1},
  };
  for (const ClampCase& c : cases) {
    fresh();
    boot_mouse();
    mouse_confine(c.l, c.t, c.r, c.b);
    pc::move_pointer_to_cell(c.to_col, c.to_row);
    int col = 0, row = 0;
    mouse_cell(col, row);
    EXPECT_EQ(col, c.col) << "confined to " << c.l << "," << c.t << "," << c.r << "," << c.b << ", moved to " << c.to_col
                          << "," << c.to_row;
    EXPECT_EQ(row, c.row) << "confined to " << c.l << "," << c.t << "," << c.r << "," << c.b << ", moved to "
                          << c.to_col << "," << c.to_row;
  }
}

TEST_F(MouseTest, ConfiningMovesAnOutsidePointerIn) {
  boot_mouse();  // the pointer is on the top-left cell
  mouse_confine(16, 5, 63, 20);
  int col = 0, row = 0;
  // Nothing has moved the pointer since it was confined, so the new cell can only come from the
  // confinement itself.
  mouse_cell(col, row);
  EXPECT_EQ(col, 16);
  EXPECT_EQ(row, 5);
  // Back to the whole screen: the far corner is reachable again.
  mouse_confine(1, 1, 80, 25);
  pc::move_pointer_to_cell(80, 25);
  mouse_cell(col, row);
  EXPECT_EQ(col, 80);
  EXPECT_EQ(row, 25);
}

TEST_F(MouseTest, HideAndShowDoNotNest) {
  boot_mouse();
  mouse_show();
  // Drops whatever the setup sent, so the list below starts from a pointer that is known to be
  // shown.
  calls.clear();
  mouse_hide();
  mouse_hide();
  mouse_show();
  // The second hide sends nothing. The driver counts hides, so if both were passed on, the single
  // show would not bring the pointer back.
  expect_calls({fn(pc::kHidePointer), fn(pc::kShowPointer)}, "hide, hide, show");
  EXPECT_EQ(pointer_visible, 1);

  calls.clear();
  mouse_show();
  EXPECT_TRUE(calls.empty()) << "show while shown";
  mouse_hide();
  mouse_show();
  mouse_show();
  mouse_hide();
  // Of the four requests only those that change the state reach the driver; the second show is
  // dropped.
  expect_calls({fn(pc::kHidePointer), fn(pc::kShowPointer), fn(pc::kHidePointer)}, "hide, show, show, hide");
  EXPECT_EQ(pointer_visible, 0);
}

TEST_F(MouseTest, HideAfterManyShowsHidesThePointerOnScreen) {
  poke(1, 1, 'Q', 0x1F);
  boot_mouse();
  mouse_show();
  mouse_show();
  EXPECT_EQ(attr_at(1, 1), 0x60);
  // The attribute under the pointer must come back after a single hide, however many shows came
  // before it.
  mouse_hide();
  EXPECT_EQ(attr_at(1, 1), 0x1F) << "one hide takes the pointer off";
}

TEST_F(MouseTest, EitherAsksLeftFirstAndKeepsTheRightCount) {
  boot_mouse();
  press_and_release(0);
  press_and_release(1);
  // Left answers the first question, so right is not asked and its press stays counted. The second
  // question finds left cleared and goes on to right. The third asks both and finds nothing.
  // Asking both buttons every time would clear the right press unseen.
  EXPECT_EQ(mouse_pressed_since(Button::Either), 1);
  expect_calls({fn_bx(pc::kPressData, 0)}, "first: left only");
  calls.clear();
  EXPECT_EQ(mouse_pressed_since(Button::Either), 1);
  expect_calls({fn_bx(pc::kPressData, 0), fn_bx(pc::kPressData, 1)}, "second: left, then right");
  calls.clear();
  EXPECT_EQ(mouse_pressed_since(Button::Either), 0);
  expect_calls({fn_bx(pc::kPressData, 0), fn_bx(pc::kPressData, 1)}, "third");
}

TEST_F(MouseTest, RightAfterOnlyALeftPressLeavesTheLeftCount) {
  boot_mouse();
  press_and_release(0);
  // A question about one button must not clear the other's count, so the left press is still there
  // for the next question.
  EXPECT_EQ(mouse_pressed_since(Button::Right), 0);
  expect_calls({fn_bx(pc::kPressData, 1)}, "right");
  EXPECT_EQ(mouse_pressed_since(Button::Left), 1);
  EXPECT_EQ(mouse_pressed_since(Button::Left), 0) << "the question cleared it";
}

TEST_F(MouseTest, SeveralPressesAnswerOnce) {
  boot_mouse();
  for (int i = 0; i < 3; ++i) press_and_release(1);
  // Three presses answer 1, not 3, and that one question clears them all.
  EXPECT_EQ(mouse_pressed_since(Button::Right), 1);
  EXPECT_EQ(mouse_pressed_since(Button::Right), 0);
}

TEST_F(MouseTest, ReleasedPressIsPressedSinceButNotHeld) {
  boot_mouse();
  press_and_release(0);
  // Held is asked before the press count on purpose: the later answer of 1 shows that asking held
  // did not use up the press.
  EXPECT_EQ(mouse_held(Button::Left), 0);
  EXPECT_EQ(mouse_held(Button::Either), 0);
  EXPECT_EQ(mouse_pressed_since(Button::Left), 1) << "asking held left the count";
}

// The state of the two buttons and the expected answers. Either is 1 as soon as one of them is
// down.
struct HeldCase {
  bool left, right;
  int held_left, held_right, held_either;
};

TEST_F(MouseTest, HeldReadsTheButtonBits) {
  const std::vector<HeldCase> cases = {
      {false, false, 0, 0, 0}, {true, false, 1, 0, 1}, {false, true, 0, 1, 1}, {true, true, 1, 1, 1}};
  for (const HeldCase& c : cases) {
    fresh();
    boot_mouse();
    pc::set_button(0, c.left);
    pc::set_button(1, c.right);
    EXPECT_EQ(mouse_held(Button::Left), c.held_left) << c.left << c.right;
    EXPECT_EQ(mouse_held(Button::Right), c.held_right) << c.left << c.right;
    EXPECT_EQ(mouse_held(Button::Either), c.held_either) << c.left << c.right;
    // Press data must stay out of this, because reading it clears the count that
    // mouse_pressed_since depends on.
    for (const layer::Call& call : calls) EXPECT_EQ(call.in.ax, pc::kPositionAndButtons) << "held asks function 3 only";
  }
}

TEST_F(MouseTest, NoOtherButtonIsAsked) {
  boot_mouse();
  press_and_release(0);
  press_and_release(1);
  // None of these values is Left, Right or Either. The answer must be 0 without a driver call, so
  // that no count is cleared by accident.
  for (int button : {3, 7, -1}) {
    EXPECT_EQ(mouse_pressed_since(static_cast<Button>(button)), 0) << button;
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(mouse_pressed_since(Button::Left), 1) << "counts untouched";
  EXPECT_EQ(mouse_pressed_since(Button::Right), 1);
}

TEST_F(MouseTest, CellOfThePointer) {
  // The four corners and a cell in the middle, which covers both ends of each axis.
  const std::vector<std::pair<int, int>> cells = {{80, 25}, {1, 1}, {40, 13}, {1, 25}, {80, 1}};
  boot_mouse();
  for (auto [c, r] : cells) {
    pc::move_pointer_to_cell(c, r);
    int col = 0, row = 0;
    mouse_cell(col, row);
    EXPECT_EQ(col, c);
    EXPECT_EQ(row, r);
  }
  // A position anywhere inside a cell counts for that cell.
  uint16_t ax = pc::kSetPosition, bx = 0, cx = 8 * 79 + 7, dx = 8 * 24 + 7;
  // The position is 639, 199, the last unit of the last cell on both axes. Whole division by 8
  // gives 79 and 24, and adding 1 gives cell (80, 25); rounding up would leave the screen.
  mouse_call(ax, bx, cx, dx);
  int col = 0, row = 0;
  mouse_cell(col, row);
  EXPECT_EQ(col, 80);
  EXPECT_EQ(row, 25);
}

}  // namespace
