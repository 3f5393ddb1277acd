// Decoded events handed to the virtual PC: what the program then sees
// through the keyboard buffer and the mouse driver.
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "terminal/hand_over.h"
#include "tests/terminal/input_events.h"
#include "tests/terminal/mouse_only_pc.h"

namespace {

using term::HandOver;
using term::InputEvent;
using term::MouseButton;
using Kind = InputEvent::Kind;
using namespace mouse_pc;

// Feeds decoded input events to term::hand_over and checks what the virtual PC then reports, key
// words through the keyboard buffer and pointer state through the mouse driver. The fixture starts
// a machine on its own host before each test, and a failed start keeps the test body from running.
// Keys come out in the order they went in, while mouse events act on one shared state, so each
// step of a mouse table builds on the one before.
class TerminalHostHandOver : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mouse_pc::start_machine(host_)); }
  MouseOnlyHost host_;
};

TEST_F(TerminalHostHandOver, KeysKeepTheirShiftFlagsInOrder) {
  InputEvent a;
  a.key = 0x1E61;
  InputEvent ctrl_up;
  ctrl_up.key = 0x8D00;
  ctrl_up.shift = pc::kCtrl;
  EXPECT_EQ(term::hand_over(a), HandOver::Taken);
  EXPECT_EQ(term::hand_over(ctrl_up), HandOver::Taken);
  ASSERT_TRUE(pc::key_available());
  // The peek describes the word that take_key returns next, so it must come before the take;
  // afterwards it would describe the following key.
  EXPECT_EQ(pc::peek_shift(), 0);
  EXPECT_EQ(pc::take_key(), 0x1E61);
  EXPECT_EQ(pc::peek_shift(), pc::kCtrl);
  EXPECT_EQ(pc::take_key(), 0x8D00);
  EXPECT_FALSE(pc::key_available());
}

TEST_F(TerminalHostHandOver, PastedKeysKeepTheirMarksApartFromTheShiftFlags) {
  InputEvent start;
  start.key = 0x001B;
  start.paste = pc::kPasted | pc::kPasteStart;
  InputEvent next;
  next.key = 0x1E61;
  next.paste = pc::kPasted;
  InputEvent typed;
  // A typed Escape after the pasted keys: their marks must not carry over to it.
  typed.key = 0x011B;
  for (const InputEvent& e : {start, next, typed}) EXPECT_EQ(term::hand_over(e), HandOver::Taken);
  const struct {
    uint16_t word;
    uint8_t paste;
  } expected[] = {{0x001B, pc::kPasted | pc::kPasteStart}, {0x1E61, pc::kPasted}, {0x011B, 0}};
  for (const auto& k : expected) {
    EXPECT_EQ(pc::peek_paste(), k.paste) << k.word;
    EXPECT_EQ(pc::peek_shift(), 0) << k.word;
    EXPECT_EQ(pc::take_key(), k.word);
  }
}

TEST_F(TerminalHostHandOver, AKeyThatFindsTheBufferFullIsReported) {
  InputEvent k;
  k.key = 0x1E61;
  // The assertion stops at the first refusal, so the buffer holds exactly kKeyBufferSize words
  // when the extra key is tried.
  for (int i = 0; i < pc::kKeyBufferSize; ++i) ASSERT_EQ(term::hand_over(k), HandOver::Taken);
  EXPECT_EQ(term::hand_over(k), HandOver::KeyboardFull);
}

TEST_F(TerminalHostHandOver, ButtonsMoveThePointerThenPressAndRelease) {
  struct Step {
    InputEvent event;
    HandOver result;
    Mouse after;
  };
  // Event cells count from 1 and the driver counts 8 units a cell: column 5, row 3 gives (5 - 1) *
  // 8 = 32 and (3 - 1) * 8 = 16. The button mask is 1 for left plus 2 for right.
  const Step steps[] = {
      {events::mouse(Kind::MouseMove, MouseButton::None, 5, 3), HandOver::Taken, {0, 32, 16}},
      {events::mouse(Kind::MousePress, MouseButton::Left, 6, 3), HandOver::Taken, {1, 40, 16}},
      {events::mouse(Kind::MouseMove, MouseButton::Left, 7, 4), HandOver::Taken, {1, 48, 24}},
      {events::mouse(Kind::MousePress, MouseButton::Right, 7, 4), HandOver::Taken, {3, 48, 24}},
      {events::mouse(Kind::MouseRelease, MouseButton::Left, 8, 4), HandOver::Taken, {2, 56, 24}},
      {events::mouse(Kind::MouseRelease, MouseButton::Right, 8, 4), HandOver::Taken, {0, 56, 24}},
      // Outside the canvas of a larger terminal: on its edge.
      {events::mouse(Kind::MouseMove, MouseButton::None, 200, 60), HandOver::Taken, {0, 632, 192}},
      {events::mouse(Kind::MousePress, MouseButton::Left, 0, 0), HandOver::Taken, {1, 0, 0}},
      {events::mouse(Kind::MousePress, MouseButton::Right, 1, 1), HandOver::Taken, {3, 0, 0}},
      // The X10 form says only that a button went up: both are up then.
      {events::mouse(Kind::MouseRelease, MouseButton::None, 2, 2), HandOver::Taken, {0, 8, 8}},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(term::hand_over(s.event), s.result);
    EXPECT_EQ(mouse(), s.after) << "after the event at " << s.event.col << "," << s.event.row;
  }
  // Moves with a button held and releases add nothing to these counts.
  EXPECT_EQ(presses(0), 2);
  EXPECT_EQ(presses(1), 2);
}

TEST_F(TerminalHostHandOver, MiddleButtonAndWheelMoveNothing) {
  // Puts the pointer on a cell that no ignored event names, so a stray move would show.
  term::hand_over(events::mouse(Kind::MouseMove, MouseButton::None, 10, 10));
  const Mouse before = mouse();
  const InputEvent ignored[] = {
      events::mouse(Kind::MousePress, MouseButton::Middle, 20, 5),
      events::mouse(Kind::MouseMove, MouseButton::Middle, 21, 5),
      events::mouse(Kind::MouseRelease, MouseButton::Middle, 22, 5),
      events::mouse(Kind::MousePress, MouseButton::Wheel, 30, 6),
      events::mouse(Kind::MouseRelease, MouseButton::Wheel, 30, 6),
      events::mouse(Kind::MousePress, MouseButton::None, 40, 7),
  };
  for (const InputEvent& e : ignored) EXPECT_EQ(term::hand_over(e), HandOver::Ignored);
  EXPECT_EQ(mouse(), before);
  EXPECT_EQ(presses(0), 0);
  EXPECT_EQ(presses(1), 0);
}

}  // namespace
