// The brush: boxes and strokes paint the glyph chosen in the character map,
// in the paint attribute, with the box mode's shade rule as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/modes_state.h"
#include "pc/keyboard.h"
#include "screen/colours.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// In the map, dark shade is 178, so choose clicks (24 + 18, 8 + 5) = (42, 13); the block is 219
// and is clicked at (51, 14).
constexpr uint8_t kDarkShade = 0xB2, kBlock = 0xDB;

// The scripts one after another.
Script seq(const std::vector<Script>& parts) {
  Script s;
  for (const Script& part : parts) s.groups.insert(s.groups.end(), part.groups.begin(), part.groups.end());
  return s;
}

// The map's cell for a glyph: 32 to a row from (24, 8).
Script choose(int code) { return Script().key(kF4).click(24 + code % 32, 8 + code / 32); }

// A document whose cell (1, 25) has attribute 0: Alt-P there in text
// editing makes the paint attribute 0.
Screen with_black_cell(int seed) {
  Screen s = pattern(seed);
  set_cell(s, 1, 25, 'K', 0x00);
  return s;
}
// Needs a document from with_black_cell, and must come before the key that leaves text editing,
// which is why the callers chain their mode key after it.
Script paint_black() { return Script().click(1, 25).key(alt('p')); }

// Corners are inclusive, and a must be the upper left: swapped corners would run no checks at all.
// A negative ch asks for the document's own characters. A failed ASSERT leaves just this function,
// and the caller goes on.
void expect_rect(const Screen& now, const Screen& doc, Place a, Place b, int ch, int attr) {
  for (int row = a.row; row <= b.row; ++row) {
    for (int col = a.col; col <= b.col; ++col) {
      SCOPED_TRACE(testing::Message() << "(" << col << ", " << row << ")");
      ASSERT_EQ(ch_of(now, col, row), ch < 0 ? ch_of(doc, col, row) : ch);
      ASSERT_EQ(attr_of(now, col, row), attr);
    }
  }
}

}  // namespace

// Start-up's paint attribute is 0x17, so a box normally holds the brush in that colour. With
// attribute 0 the box shades instead: characters stay and the attribute becomes 7, whatever brush
// is chosen.
TEST(Brush, BoxesPaintTheBrushWithTheShadeRuleAsItWas) {
  struct Case {
    const char* what;
    Script script;
    int ch;  // -1: the cells keep their characters
    int attr;
  } cases[] = {
      {"the brush in the paint attribute", seq({Script().ctrl_key('b'), choose(kDarkShade), drag({{5, 5}, {9, 8}})}),
       kDarkShade, 0x17},
      {"paint attribute 0 shades", seq({paint_black().ctrl_key('b'), choose(kDarkShade), drag({{5, 5}, {9, 8}})}),
       -1, 7},
      {"the blank chosen back is the design's box",
       seq({Script().ctrl_key('b'), choose(kDarkShade), choose(' '), drag({{5, 5}, {9, 8}})}), ' ', 0x17},
      {"the brush lasts across text editing",
       seq({Script().ctrl_key('b'), choose(kBlock), Script().ctrl_key('t').text("ab").ctrl_key('b'),
            drag({{5, 5}, {9, 8}})}),
       kBlock, 0x17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = with_black_cell(1);
    run_on(doc, c.script);
    Screen now = document();
    expect_rect(now, doc, {5, 5}, {9, 8}, c.ch, c.attr);
    // The cells just right of and just below the corner (9, 8) show that the box stops there.
    EXPECT_EQ(attr_of(now, 10, 8), attr_of(doc, 10, 8));
    EXPECT_EQ(attr_of(now, 9, 9), attr_of(doc, 9, 9));
  }
}

TEST(Brush, ARightPressShadesOneDrawingOfABrushBox) {
  WorkDir dir;
  Screen doc = pattern(2);
  Script s = seq({Script().ctrl_key('b'), choose(kDarkShade)});
  s.together().move(5, 5).press(0).apart().move(8, 7);
  // The right press comes while the left button still holds the box open, so the drawing out to
  // (9, 8) is shaded.
  s.together().press(1).release(1).apart().move(9, 8);
  run_on(doc, s);
  expect_rect(document(), doc, {5, 5}, {9, 8}, -1, 7);
  // s itself grows here and the whole script is played again from the start. The next drawing, out
  // to (10, 9), fills with the brush, since the right press was used up by the one before.
  run_on(doc, s.move(10, 9).release(0));
  expect_rect(document(), doc, {5, 5}, {10, 9}, kDarkShade, 0x17);
}

TEST(Brush, CtrlCInABoxRefillsItWithTheBrush) {
  WorkDir dir;
  Screen doc = pattern(3);
  Script s = seq({Script().ctrl_key('b'), choose(kBlock)});
  // Ctrl-C is pressed before the left button is let go. The background goes from 1 to 2, so 0x17
  // becomes 0x27, and the open box must show the new colour with the brush kept.
  s.together().move(5, 5).press(0).apart().move(9, 8).key(ctrl('c'), pc::kCtrl).release(0);
  run_on(doc, s);
  expect_rect(document(), doc, {5, 5}, {9, 8}, kBlock, 0x27);
}

// Unlike boxes, strokes have no shade rule: attribute 0 is painted as it is, together with the
// brush. Blink adds 0x80 to the attribute, so 0x17 becomes 0x97.
TEST(Brush, StrokesPaintTheBrushStraight) {
  struct Case {
    const char* what;
    Script before;
    int ch;
    int attr;
  } cases[] = {
      {"the brush", seq({Script().ctrl_key('d'), choose(kDarkShade)}), kDarkShade, 0x17},
      {"black on black paints too", seq({paint_black().ctrl_key('d'), choose(kDarkShade)}), kDarkShade, 0x00},
      {"blinking", seq({Script().ctrl_key('k').ctrl_key('d'), choose(kBlock)}), kBlock, 0x97},
      {"the blank chosen back", seq({Script().ctrl_key('d'), choose(kBlock), choose(' ')}), ' ', 0x17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = with_black_cell(4);
    run_on(doc, seq({c.before, drag({{30, 10}, {31, 10}, {33, 11}})}));
    Screen now = document();
    for (Place p : {Place{30, 10}, Place{31, 10}, Place{33, 11}}) {
      EXPECT_EQ(ch_of(now, p.col, p.row), c.ch) << p;
      EXPECT_EQ(attr_of(now, p.col, p.row), c.attr) << p;
    }
    EXPECT_EQ(ch_of(now, 32, 10), ch_of(doc, 32, 10)) << "a skipped cell stays";
  }
}

TEST(Brush, StartsAsTheBlankAndTypingIgnoresIt) {
  WorkDir dir;
  Screen doc = pattern(5);
  run_on(doc, seq({Script().ctrl_key('d'), drag({{30, 10}, {31, 10}})}));
  EXPECT_EQ(ch_of(document(), 30, 10), ' ');
  EXPECT_EQ(modes_state.brush_character, ' ');
  // The block is chosen in drawing mode and then text is typed: the letter lands as itself, and
  // the brush is still the block afterwards.
  run_on(doc, seq({Script().ctrl_key('d'), choose(kBlock), Script().ctrl_key('t').click(40, 4).text("a")}));
  EXPECT_EQ(text_at(40, 4, 1), "a");
  EXPECT_EQ(modes_state.brush_character, kBlock);
}
