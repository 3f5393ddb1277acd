// Input while the notice hides the canvas: only a button going up reaches
// the program, and only what the user meant to do rings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "terminal/hand_over.h"
#include "terminal/unseen_input.h"

namespace {

using term::HandOver;
using term::InputEvent;
using term::MouseButton;
using Kind = InputEvent::Kind;

class MouseOnlyHost final : public pc::Host {
 public:
  bool pointing_device() override { return true; }
  void draw(const pc::Video&) override {}
  bool wait(int64_t) override { return false; }
  void tone_on(unsigned) override {}
  void tone_off() override {}
  int64_t now_ms() override { return 0; }
  void give_back() override {}
  [[noreturn]] void end_process(int) override { std::abort(); }
};

struct Mouse {
  int held, x, y;
  bool operator==(const Mouse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Mouse& m) {
  return os << "held " << m.held << " at " << m.x << "," << m.y;
}

Mouse mouse() {
  pc::MouseRegisters r{3, 0, 0, 0};
  pc::mouse_interrupt(r);
  return {r.bx, r.cx, r.dx};
}

int presses(int button) {
  pc::MouseRegisters r{5, static_cast<uint16_t>(button), 0, 0};
  pc::mouse_interrupt(r);
  return r.bx;
}

InputEvent key(uint16_t word, uint8_t paste = 0) {
  InputEvent e;
  e.key = word;
  e.paste = paste;
  return e;
}

InputEvent mouse_event(Kind kind, MouseButton button, int col = 30, int row = 15) {
  InputEvent e;
  e.kind = kind;
  e.button = button;
  e.col = col;
  e.row = row;
  return e;
}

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
    pc::reset_machine();
    pc::install_host(&host_);
    pc::MouseRegisters r{0, 0, 0, 0};
    pc::mouse_interrupt(r);
    ASSERT_EQ(r.ax, 0xFFFF);
    // A drag under way with both buttons, the pointer at (10, 5).
    ASSERT_EQ(term::hand_over(mouse_event(Kind::MousePress, MouseButton::Left, 10, 5)), HandOver::Taken);
    ASSERT_EQ(term::hand_over(mouse_event(Kind::MousePress, MouseButton::Right, 10, 5)), HandOver::Taken);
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
        Case{"TypedKey", key(0x1E61), HandOver::Ignored, true, 3},
        Case{"Enter", key(0x1C0D), HandOver::Ignored, true, 3},
        Case{"PasteStart", key(0x1E61, pc::kPasted | pc::kPasteStart), HandOver::Ignored, true, 3},
        Case{"RestOfAPaste", key(0x3062, pc::kPasted), HandOver::Ignored, false, 3},
        Case{"LeftPress", mouse_event(Kind::MousePress, MouseButton::Left), HandOver::Ignored, true, 3},
        Case{"RightPress", mouse_event(Kind::MousePress, MouseButton::Right), HandOver::Ignored, true, 3},
        Case{"Move", mouse_event(Kind::MouseMove, MouseButton::None), HandOver::Ignored, false, 3},
        Case{"DragMove", mouse_event(Kind::MouseMove, MouseButton::Left), HandOver::Ignored, false, 3},
        Case{"Wheel", mouse_event(Kind::MousePress, MouseButton::Wheel), HandOver::Ignored, false, 3},
        Case{"MiddlePress", mouse_event(Kind::MousePress, MouseButton::Middle), HandOver::Ignored, false, 3},
        Case{"MiddleRelease", mouse_event(Kind::MouseRelease, MouseButton::Middle), HandOver::Ignored, false, 3},
        Case{"LeftRelease", mouse_event(Kind::MouseRelease, MouseButton::Left), HandOver::Taken, false, 2},
        Case{"RightRelease", mouse_event(Kind::MouseRelease, MouseButton::Right), HandOver::Taken, false, 1},
        // The X10 form does not say which button went up: both are up.
        Case{"X10Release", mouse_event(Kind::MouseRelease, MouseButton::None), HandOver::Taken, false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
