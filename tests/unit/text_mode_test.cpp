/*
 * Plays scripted keys and clicks into the editor and checks what text editing does with them:
 * where the cursor goes, which cell a character lands in and in which colours. A run starts on the
 * top left cell, and a script clicks first when the place under test is elsewhere. Where untouched
 * cells matter, run_on opens a patterned document and differences lists the cells that changed, so
 * a stray write fails the test. The checks read the screen as the script left it, so a question
 * still open at the end can be read too.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

int count_on_screen(uint8_t ch) {
  int n = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) n += char_at(col, row) == ch;
  }
  return n;
}

// Home, PgUp, End and PgDn step one row and one column at once. If the row stays on the screen, a
// wrapping column carries one more row: Home from 1,3 goes to row 2, then column 0 becomes 80 on
// row 1. If the row step itself leaves the screen, the row wraps and the column carries nothing:
// Home from 1,1 ends at 80,25, not 80,24. A carry can wrap in turn, as PgDn from 80,24 does,
// ending at 1,1.
struct Move {
  const char* name;
  uint16_t key;
  Place from, to;
};

// Every movement key from the corners and the edges; a diagonal step makes
// both moves before the screen edges carry or wrap.
const Move kMoves[] = {
    {"Home", kHome, {1, 1}, {80, 25}},
    {"Home", kHome, {1, 2}, {80, 25}},
    {"Home", kHome, {1, 3}, {80, 1}},
    {"Home", kHome, {1, 13}, {80, 11}},
    {"Home", kHome, {1, 25}, {80, 23}},
    {"Home", kHome, {40, 1}, {39, 25}},
    {"Home", kHome, {80, 1}, {79, 25}},
    {"Home", kHome, {80, 25}, {79, 24}},
    {"Up", kUp, {1, 1}, {1, 25}},
    {"Up", kUp, {80, 1}, {80, 25}},
    {"Up", kUp, {40, 1}, {40, 25}},
    {"Up", kUp, {1, 25}, {1, 24}},
    {"PgUp", kPgUp, {80, 1}, {1, 25}},
    {"PgUp", kPgUp, {80, 2}, {1, 2}},
    {"PgUp", kPgUp, {80, 13}, {1, 13}},
    {"PgUp", kPgUp, {80, 25}, {1, 25}},
    {"PgUp", kPgUp, {79, 1}, {80, 25}},
    {"PgUp", kPgUp, {1, 1}, {2, 25}},
    {"PgUp", kPgUp, {40, 1}, {41, 25}},
    {"PgUp", kPgUp, {1, 25}, {2, 24}},
    {"Left", kLeft, {1, 1}, {80, 25}},
    {"Left", kLeft, {1, 13}, {80, 12}},
    {"Left", kLeft, {1, 25}, {80, 24}},
    {"Left", kLeft, {80, 25}, {79, 25}},
    {"Right", kRight, {80, 25}, {1, 1}},
    {"Right", kRight, {80, 1}, {1, 2}},
    {"Right", kRight, {80, 13}, {1, 14}},
    {"Right", kRight, {1, 1}, {2, 1}},
    {"End", kEnd, {1, 25}, {80, 1}},
    {"End", kEnd, {1, 24}, {80, 24}},
    {"End", kEnd, {1, 13}, {80, 13}},
    {"End", kEnd, {1, 1}, {80, 1}},
    {"End", kEnd, {2, 25}, {1, 1}},
    {"End", kEnd, {40, 25}, {39, 1}},
    {"End", kEnd, {80, 25}, {79, 1}},
    {"End", kEnd, {80, 1}, {79, 2}},
    {"Down", kDown, {1, 25}, {1, 1}},
    {"Down", kDown, {80, 25}, {80, 1}},
    {"Down", kDown, {40, 25}, {40, 1}},
    {"Down", kDown, {80, 1}, {80, 2}},
    {"PgDn", kPgDn, {80, 25}, {1, 1}},
    {"PgDn", kPgDn, {80, 24}, {1, 1}},
    {"PgDn", kPgDn, {80, 23}, {1, 25}},
    {"PgDn", kPgDn, {80, 1}, {1, 3}},
    {"PgDn", kPgDn, {1, 25}, {2, 1}},
    {"PgDn", kPgDn, {40, 25}, {41, 1}},
    {"PgDn", kPgDn, {1, 1}, {2, 2}},
};

}  // namespace

TEST(TextMode, StartsOnTheTopLeftCellWithTheCursorShown) {
  Result r = run({}, Script());
  EXPECT_TRUE(r.script_exhausted);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(cursor(), (Place{1, 1}));
  EXPECT_TRUE(pc::video.cursor_visible);
}

TEST(TextMode, MovementKeysFromCornersAndEdges) {
  for (const Move& m : kMoves) {
    SCOPED_TRACE(std::string(m.name) + " from " + testing::PrintToString(m.from));
    // The cursor waits on the new cell...
    run({}, Script().click(m.from.col, m.from.row).key(m.key));
    EXPECT_EQ(cursor(), m.to);
    EXPECT_TRUE(pc::video.cursor_visible);
    // ...and the next character lands there.
    run({}, Script().click(m.from.col, m.from.row).key(m.key).text("#"));
    EXPECT_EQ(char_at(m.to.col, m.to.row), '#');
    EXPECT_EQ(count_on_screen('#'), 1);
  }
}

// The second character shows where the first one left the typing place. From 79,1 the row ends
// only after b, in column 80, so the cursor goes on to 1,2; from 80,25 b already lands on 1,1.
TEST(TextMode, TypingPastTheEndOfARowGoesOnInReadingOrder) {
  struct Case {
    Place from, second, after;
  } cases[] = {
      {{80, 25}, {1, 1}, {2, 1}},
      {{80, 7}, {1, 8}, {2, 8}},
      {{79, 1}, {80, 1}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.from));
    run({}, Script().click(c.from.col, c.from.row).text("ab"));
    EXPECT_EQ(char_at(c.from.col, c.from.row), 'a');
    EXPECT_EQ(char_at(c.second.col, c.second.row), 'b');
    EXPECT_EQ(cursor(), c.after);
  }
}

// The cell's high four bits are kept and the current foreground is added: 0x07 or, with blink,
// 0x87. 0x4E gives 0x40 + 0x07 = 0x47, or 0xC7 with blink. For 0xCE with blink the sum is 0xC0 +
// 0x87 = 0x147, of which the byte keeps 0x47.
TEST(TextMode, TypingKeepsTheBackgroundAndTakesTheCurrentForeground) {
  struct Case {
    uint8_t cell;
    bool blink;  // Ctrl-K first
    uint8_t typed;
  } cases[] = {
      {0x4E, false, 0x47}, {0x4E, true, 0xC7}, {0x00, false, 0x07},
      {0x70, true, 0xF7},  {0xCE, false, 0xC7},
      // Two blink bits carry out of the byte.
      {0xCE, true, 0x47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << int(c.cell) << " blink " << c.blink);
    WorkDir dir;
    Screen doc = pattern(1);
    set_cell(doc, 10, 5, 'o', c.cell);
    Script s;
    if (c.blink) s.ctrl_key('k');
    s.click(10, 5).text("Q");
    run_on(doc, s);
    Screen now = document();
    EXPECT_EQ(ch_of(now, 10, 5), 'Q');
    EXPECT_EQ(attr_of(now, 10, 5), c.typed);
    EXPECT_EQ(differences(now, doc), std::vector<Place>{(Place{10, 5})});
  }
}

TEST(TextMode, BackspaceBlanksTheCellBeforeInReadingOrder) {
  struct Case {
    Place from, erased;
  } cases[] = {
      {{1, 5}, {80, 4}},
      {{1, 25}, {80, 24}},
      {{40, 5}, {39, 5}},
      {{80, 1}, {79, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.from));
    WorkDir dir;
    Screen doc = pattern(2);
    // An x in 0x5A is sure to differ from the expected blank in 0x57, so the erased cell must show
    // up in differences whatever the pattern held there.
    set_cell(doc, c.erased.col, c.erased.row, 'x', 0x5A);
    run_on(doc, Script().click(c.from.col, c.from.row).key(kBackspace));
    Screen now = document();
    EXPECT_EQ(ch_of(now, c.erased.col, c.erased.row), ' ');
    EXPECT_EQ(attr_of(now, c.erased.col, c.erased.row), 0x57) << "background kept, current foreground";
    EXPECT_EQ(differences(now, doc), std::vector<Place>{c.erased});
    EXPECT_EQ(cursor(), c.erased);
    EXPECT_TRUE(pc::video.cursor_visible);
  }
}

// No cell comes before 1,1, so the cursor alone wraps to 80,25 and that cell keeps its contents.
// The second run types z to show that typing goes on from the wrapped place.
TEST(TextMode, BackspaceOnTheFirstCellErasesNothingAndGoesToTheLast) {
  WorkDir dir;
  Screen doc = pattern(3);
  run_on(doc, Script().key(kBackspace));
  EXPECT_EQ(document(), doc);
  EXPECT_EQ(cursor(), (Place{80, 25}));

  run_on(doc, Script().key(kBackspace).text("z"));
  Screen now = document();
  EXPECT_EQ(ch_of(now, 80, 25), 'z');
  EXPECT_EQ(differences(now, doc), std::vector<Place>{(Place{80, 25})});
}

namespace {

// What a key does in text editing, whatever shift keys come with it: one
// table of every key the tests press, each row with what it must do.
enum class Does {
  Types,       // its character, where the cursor is, then editing goes on
  Erases,      // Backspace: the cell before blanked
  AsksToQuit,  // Esc: the quit question
  Nothing,     // no command: the next character lands where it would have
};

// word and shift are separate because the same character can be a command with Ctrl and plain text
// without it: Ctrl-K toggles blink, while 0x000B with Alt is typed. typed is read just for Types
// rows and stays 0 in the others.
struct KeyRow {
  const char* name;
  uint16_t word;
  uint8_t shift;
  Does does;
  uint8_t typed = 0;  // the byte it types
  friend void PrintTo(const KeyRow& k, std::ostream* os) { *os << k.name; }
};

const KeyRow kKeys[] = {
    {"CtrlA", ctrl('a'), pc::kCtrl, Does::Types, 1},
    {"CtrlE", ctrl('e'), pc::kCtrl, Does::Types, 5},
    {"CtrlT", ctrl('t'), pc::kCtrl, Does::Types, 20},
    {"CtrlZ", ctrl('z'), pc::kCtrl, Does::Types, 26},
    {"Enter", kEnter, 0, Does::Types, 13},
    {"Tab", kTab, 0, Does::Types, 9},
    // Command characters that arrive without Ctrl, as Alt and the keypad give them.
    {"Char2WithAlt", 0x0002, pc::kAlt, Does::Types, 2},
    {"Char3WithAlt", 0x0003, pc::kAlt, Does::Types, 3},
    {"Char4WithAlt", 0x0004, pc::kAlt, Does::Types, 4},
    {"Char11WithAlt", 0x000B, pc::kAlt, Does::Types, 11},
    {"Char2Bare", 0x0002, 0, Does::Types, 2},
    {"Char11WithShift", 0x000B, pc::kShiftLeft, Does::Types, 11},
    // Backspace and Esc are commands whatever the shift keys.
    {"Backspace", kBackspace, 0, Does::Erases},
    {"CtrlH", ctrl('h'), pc::kCtrl, Does::Erases},
    {"Char8WithAlt", 0x0008, pc::kAlt, Does::Erases},
    {"Esc", kEsc, 0, Does::AsksToQuit},
    {"CtrlOpenBracket", 0x1A1B, pc::kCtrl, Does::AsksToQuit},
    {"Char27WithAlt", 0x001B, pc::kAlt, Does::AsksToQuit},
    {"Insert", kInsert, 0, Does::Nothing},
    {"Delete", kDelete, 0, Does::Nothing},
    {"F6", 0x4000, 0, Does::Nothing},
    {"F5", 0x3F00, 0, Does::Nothing},
    {"F10", 0x4400, 0, Does::Nothing},
    {"F12", 0x8600, 0, Does::Nothing},
    {"CtrlUp", 0x8D00, pc::kCtrl, Does::Nothing},
    {"CtrlLeft", 0x7300, pc::kCtrl, Does::Nothing},
    {"CtrlPgDn", 0x7600, pc::kCtrl, Does::Nothing},
    {"AltX", alt('x'), pc::kAlt, Does::Nothing},
    {"AltA", alt('a'), pc::kAlt, Does::Nothing},
    {"AltQ", alt('q'), pc::kAlt, Does::Nothing},
    {"EmptyKeyWord", 0x0000, 0, Does::Nothing},
};

class KeyInTextEditing : public ::testing::TestWithParam<KeyRow> {};

TEST_P(KeyInTextEditing, DoesWhatItsRowSays) {
  const KeyRow& k = GetParam();
  switch (k.does) {
    case Does::Types:
      // The x lands on 31,12 only if the key filled one cell and left text editing on; a change of
      // mode would swallow it.
      run({}, Script().click(30, 12).key(k.word, k.shift).text("x"));
      EXPECT_EQ(char_at(30, 12), k.typed);
      EXPECT_EQ(attr_of(document(), 30, 12), 7);
      EXPECT_EQ(char_at(31, 12), 'x') << "still text editing, one cell on";
      EXPECT_EQ(cursor(), (Place{32, 12}));
      break;
    case Does::Erases:
      // a and b stand in columns 30 and 31 with the cursor at 32. The key must blank 31 and put
      // the cursor there, leaving a alone.
      run({}, Script().click(30, 3).text("ab").key(k.word, k.shift));
      EXPECT_EQ(row_text(3, 30, 32), "a  ");
      EXPECT_EQ(cursor(), (Place{31, 3}));
      break;
    case Does::AsksToQuit:
      // The script ends with the question unanswered, so it is still on row 12, and the text on
      // row 3 must stay as typed.
      run({}, Script().click(30, 3).text("ab").key(k.word, k.shift));
      EXPECT_EQ(row_text(12, 26, 49), "    Do you want to quit?");
      EXPECT_EQ(row_text(3, 30, 31), "ab");
      break;
    case Does::Nothing: {
      WorkDir dir;
      Screen doc = pattern(4);
      // The # at 30,10 shows that the key neither moved the cursor nor opened anything that takes
      // the next character. With that cell as the single difference, the key itself wrote nothing.
      run_on(doc, Script().click(30, 10).key(k.word, k.shift).text("#"));
      Screen now = document();
      EXPECT_EQ(ch_of(now, 30, 10), '#');
      EXPECT_EQ(differences(now, doc), std::vector<Place>{(Place{30, 10})});
      EXPECT_TRUE(pc::video.cursor_visible);
      break;
    }
  }
}

// Each row becomes a test named after it, so names must be unique and made of letters, digits or
// underscores. The movement table repeats its names and is walked in a loop instead.
INSTANTIATE_TEST_SUITE_P(Keys, KeyInTextEditing, ::testing::ValuesIn(kKeys),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

TEST(TextMode, AClickMovesTheCurrentCellAndChangesNoCell) {
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    WorkDir dir;
    Screen doc = pattern(5);
    run_on(doc, Script().click(33, 7, button));
    EXPECT_EQ(document(), doc);
    EXPECT_EQ(cursor(), (Place{33, 7}));
    EXPECT_TRUE(pc::video.cursor_visible);

    // Typing on both sides of the click shows what it moves: ab lands at the start, on 1,1 and
    // 2,1, and c on the clicked cell, not on 3,1.
    run_on(doc, Script().text("ab").click(33, 7, button).text("c"));
    Screen now = document();
    EXPECT_EQ(ch_of(now, 33, 7), 'c');
    EXPECT_EQ(row_text(1, 1, 2), "ab");
    EXPECT_EQ(differences(now, doc), (std::vector<Place>{{1, 1}, {2, 1}, {33, 7}}));
  }
}

TEST(TextMode, RefusedQuitKeepsScreenAndCurrentCell) {
  WorkDir dir;
  Screen doc = pattern(6);
  // The n answers the question and must not be typed: the document stays equal and the cursor is
  // on 20,20, not one cell on.
  Result r = run_on(doc, Script().click(20, 20).key(kEsc).text("n"));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(document(), doc);
  EXPECT_EQ(cursor(), (Place{20, 20}));
  EXPECT_TRUE(pc::video.cursor_visible);
}

TEST(TextMode, CtrlBAndCtrlDLeaveWithTheCursorOff) {
  for (char letter : {'b', 'd'}) {
    SCOPED_TRACE(letter);
    // The letters follow the mode change, so if text editing were still on they would show from
    // the clicked cell, in columns 5 to 7 of row 5.
    run({}, Script().click(5, 5).ctrl_key(letter).text("abc"));
    EXPECT_FALSE(pc::video.cursor_visible);
    EXPECT_EQ(row_text(5, 5, 7), "   ") << "nothing is typed outside text editing";
  }
}

TEST(TextMode, BlinkAppliesToWhatIsTypedAfterwards) {
  // Ctrl-K toggles blink for what comes next and leaves typed cells as they are: a stays 0x07, b
  // gets 0x07 + 0x80 = 0x87, and the second Ctrl-K brings c back to 0x07.
  run({}, Script().text("a").ctrl_key('k').text("b").ctrl_key('k').text("c"));
  EXPECT_EQ(row_text(1, 1, 3), "abc");
  Screen now = document();
  EXPECT_EQ(attr_of(now, 1, 1), 0x07);
  EXPECT_EQ(attr_of(now, 2, 1), 0x87);
  EXPECT_EQ(attr_of(now, 3, 1), 0x07);
}
