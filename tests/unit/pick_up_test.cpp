// Alt-P: a cell's colours become the current ones; in box and drawing mode
// its character becomes the brush too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/modes_state.h"
#include "pc/keyboard.h"
#include "screen/colours.h"
#include "screen/undo_history.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

Screen with_cell(int seed, Place p, uint8_t ch, uint8_t attr) {
  Screen s = pattern(seed);
  set_cell(s, p.col, p.row, ch, attr);
  return s;
}

}  // namespace

TEST(PickUp, InTextEditingTheCellUnderTheCursorGivesTheColours) {
  struct Case {
    uint8_t attr;
    int foreground, background;
  } cases[] = {
      {0x9E, 0x8E, 1},  // blinking yellow on blue: the blink comes too
      {0x1E, 0x0E, 1},
      {0x00, 0x00, 0},
      {0xF8, 0x88, 7},
      {0x4A, 0x0A, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    WorkDir dir;
    Screen doc = with_cell(1, {10, 5}, 'k', c.attr);
    // The pointer stands on the cell too: it is read with the pointer hidden.
    run_on(doc, Script().click(10, 5).key(alt('p')));
    EXPECT_EQ(current_foreground, c.foreground);
    EXPECT_EQ(current_background, c.background);
    EXPECT_EQ(document(), doc) << "nothing on the screen changes";
    EXPECT_EQ(cursor(), (Place{10, 5}));
    EXPECT_EQ(modes_state.brush_character, ' ') << "text editing takes the colours only";
  }
}

// The typing rule adds the cell's blink bit to the current one: typing over
// the blinking cell that the colours came from gives a cell that does not
// blink. That is the design's rule.
TEST(PickUp, TypingOverTheSameBlinkingCellGivesACellThatDoesNotBlink) {
  WorkDir dir;
  Screen doc = with_cell(2, {10, 5}, 'k', 0x9E);
  set_cell(doc, 11, 5, 'l', 0x1E);
  run_on(doc, Script().click(10, 5).key(alt('p')).text("xy"));
  Screen now = document();
  EXPECT_EQ(attr_of(now, 10, 5), 0x1E) << "blink XOR blink";
  EXPECT_EQ(attr_of(now, 11, 5), 0x9E) << "over a steady cell it blinks";
  EXPECT_EQ(text_at(10, 5, 2), "xy");
}

TEST(PickUp, InBoxAndDrawingModeTheCellUnderThePointerGivesColoursAndBrush) {
  for (char mode : {'b', 'd'}) {
    SCOPED_TRACE(mode);
    WorkDir dir;
    // The pointer drawn over 0x4A shows 0x35: reading that would give
    // foreground 5 on background 3.
    Screen doc = with_cell(3, {30, 8}, 0xB1, 0x4A);
    run_on(doc, Script().ctrl_key(mode).move(30, 8).key(alt('p')));
    EXPECT_EQ(current_foreground, 0x0A);
    EXPECT_EQ(current_background, 4);
    EXPECT_EQ(modes_state.brush_character, 0xB1);
    EXPECT_EQ(document(), doc);
  }
}

TEST(PickUp, ABoxThenPaintsThePickedCell) {
  WorkDir dir;
  Screen doc = with_cell(4, {30, 8}, 0xB1, 0xCA);
  Script s = Script().ctrl_key('b').move(30, 8).key(alt('p'));
  s.together().move(5, 5).press(0).apart().move(7, 6).release(0);
  run_on(doc, s);
  Screen now = document();
  for (int row = 5; row <= 6; ++row) {
    for (int col = 5; col <= 7; ++col) {
      EXPECT_EQ(ch_of(now, col, row), 0xB1);
      EXPECT_EQ(attr_of(now, col, row), 0xCA);
    }
  }
}

TEST(PickUp, IsNoStep) {
  for (char mode : {'\0', 'b'}) {
    SCOPED_TRACE(mode);
    WorkDir dir;
    Screen doc = pattern(5);
    Script s = Script().click(10, 5).text("q");
    if (mode) s.ctrl_key(mode);
    // Alt-Z after the pick-up takes back the typing before it.
    run_on(doc, s.key(alt('p')).key(alt('z')));
    EXPECT_EQ(document(), doc);
    EXPECT_EQ(undoable_steps(), 0);
  }
}
