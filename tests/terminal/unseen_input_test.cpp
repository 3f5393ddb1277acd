// Input while the notice hides the canvas: only a button going up reaches
// the program, and only what the user meant to do rings.
#include <gtest/gtest.h>

#include <ostream>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "terminal/hand_over.h"
#include "terminal/unseen_input.h"
#include "tests/terminal/input_events.h"
#include "tests/terminal/mouse_only_pc.h"

namespace {

using term::HandOver;
using term::InputEvent;
using term::MouseButton;
using Kind = InputEvent::Kind;
using namespace mouse_pc;

// A mouse event away from the pointer, which stays at (10, 5).
InputEvent elsewhere(Kind kind, MouseButton button) { return events::mouse(kind, button, 30, 15); }

struct Case {
  const char* name;
  InputEvent event;
  HandOver result;
  bool rings;
  int held_after;  // both buttons are held before the event
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UnseenInput : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mouse_pc::start_machine(host_));
    // A drag under way with both buttons, the pointer at (10, 5).
    ASSERT_EQ(term::hand_over(events::mouse(Kind::MousePress, MouseButton::Left, 10, 5)), HandOver::Taken);
    ASSERT_EQ(term::hand_over(events::mouse(Kind::MousePress, MouseButton::Right, 10, 5)), HandOver::Taken);
    presses(0);
    presses(1);
  }
  MouseOnlyHost host_;
};

TEST_P(UnseenInput, OnlyAButtonGoingUpReachesTheProgramAndThePointerStays) {
  const Case& c = GetParam();
  EXPECT_EQ(term::hand_over_unseen(c.event), c.result);
  EXPECT_EQ(term::drop_rings(c.event), c.rings);
  EXPECT_FALSE(pc::key_available()) << "no key reaches the keyboard buffer";
  EXPECT_EQ(mouse(), (Mouse{c.held_after, 72, 32}));
  EXPECT_EQ(presses(0), 0);
  EXPECT_EQ(presses(1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, UnseenInput,
    ::testing::Values(
        Case{"TypedKey", events::key(0x1E61), HandOver::Ignored, true, 3},
        Case{"Enter", events::key(0x1C0D), HandOver::Ignored, true, 3},
        Case{"PasteStart", events::pasted(0x1E61, true), HandOver::Ignored, true, 3},
        Case{"RestOfAPaste", events::pasted(0x3062), HandOver::Ignored, false, 3},
        Case{"LeftPress", elsewhere(Kind::MousePress, MouseButton::Left), HandOver::Ignored, true, 3},
        Case{"RightPress", elsewhere(Kind::MousePress, MouseButton::Right), HandOver::Ignored, true, 3},
        Case{"Move", elsewhere(Kind::MouseMove, MouseButton::None), HandOver::Ignored, false, 3},
        Case{"DragMove", elsewhere(Kind::MouseMove, MouseButton::Left), HandOver::Ignored, false, 3},
        Case{"Wheel", elsewhere(Kind::MousePress, MouseButton::Wheel), HandOver::Ignored, false, 3},
        Case{"MiddlePress", elsewhere(Kind::MousePress, MouseButton::Middle), HandOver::Ignored, false, 3},
        Case{"MiddleRelease", elsewhere(Kind::MouseRelease, MouseButton::Middle), HandOver::Ignored, false, 3},
        Case{"LeftRelease", elsewhere(Kind::MouseRelease, MouseButton::Left), HandOver::Taken, false, 2},
        Case{"RightRelease", elsewhere(Kind::MouseRelease, MouseButton::Right), HandOver::Taken, false, 1},
        // The X10 form does not say which button went up: both are up.
        Case{"X10Release", elsewhere(Kind::MouseRelease, MouseButton::None), HandOver::Taken, false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
