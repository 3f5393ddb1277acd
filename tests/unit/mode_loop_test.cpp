/*
 * Plays scripted keys and mouse events through the whole program and checks how the loop moves
 * between text editing, box mode and drawing mode. A test builds a Script, often with in_mode, and
 * hands it to run or run_on. It then reads what the run left behind: the document, the cursor, the
 * file name and the recorded driver calls. Most of that is global state, so the checks on one run
 * have to come before the next run starts. Tests that call run_on or write_file create a WorkDir
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mode_loop.h"
#include "app/start_up.h"
#include "pc/keyboard.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// How each editing state is reached from the start.
struct Mode {
  const char* name;
  // Appends the keys that lead from the start into the mode. The program starts in text editing,
  // so the text entry appends nothing.
  void (*enter)(Script&);
};
const Mode kText{"text", [](Script&) {}};
const Mode kBox{"box", [](Script& s) { s.ctrl_key('b'); }};
const Mode kDrawing{"drawing", [](Script& s) { s.ctrl_key('d'); }};

// Returns a new script by value, so each caller can append its own keys without changing another
// case.
Script in_mode(const Mode& m) {
  Script s;
  m.enter(s);
  return s;
}

// Looks at the attributes as well as the characters, so a screen of blanks in a visible colour
// does not pass.
bool all_zero(const Screen& s) {
  for (uint8_t b : s) {
    if (b != 0) return false;
  }
  return true;
}

}  // namespace

TEST(ModeLoop, PasteBeforeAnyCopyBlacksOutTheScreen) {
  for (const Mode& m : {kText, kBox, kDrawing}) {
    SCOPED_TRACE(m.name);
    WorkDir dir;
    run_on(pattern(1), in_mode(m).key(alt('v')));
    EXPECT_TRUE(all_zero(document())) << "character 0 on attribute 0 everywhere";
  }
}

// Each script copies screen a, loads b.bin over it and pastes, with a mode change or a save in
// between. The result must be a again, so neither the load nor the change of mode may touch the
// copy.
TEST(ModeLoop, ACopyComesBackAfterLoadsAndModeChanges) {
  WorkDir dir;
  Screen a = pattern(1), b = pattern(2);
  write_file("b.bin", b);
  struct Case {
    const char* what;
    Script script;
  } cases[] = {
      {"copy in text editing, paste in box mode",
       Script().key(alt('c')).key(kF3).text("b.bin").key(kEnter).ctrl_key('b').key(alt('v'))},
      {"copy in box mode, paste in text editing",
       Script().ctrl_key('b').key(alt('c')).ctrl_key('t').key(alt('l')).text("b.bin").key(kEnter).key(alt('v'))},
      {"copy in drawing mode, paste there after a save",
       Script().ctrl_key('d').key(alt('c')).key(kF3).text("b.bin").key(kEnter).key(kF2).key(kEnter).key(alt('v'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_on(a, c.script);
    // The pointer's mark is not part of the copy.
    EXPECT_EQ(document(), a);
    // Shows that the load really took place. Without this check a script whose load failed would
    // also end with screen a and pass.
    EXPECT_EQ(std::string(file_name.name()), "b.bin");
  }
}

TEST(ModeLoop, ANewCopyReplacesTheOldOne) {
  WorkDir dir;
  Screen a = pattern(1), b = pattern(2);
  write_file("b.bin", b);
  // Copies a, loads b.bin, copies b, loads doc.bin and pastes. The result must be b; a paste that
  // still held the first copy would give a.
  run_on(a, Script().key(alt('c')).key(kF3).text("b.bin").key(kEnter).key(alt('c')).key(kF3).text("doc.bin").key(kEnter).key(alt('v')));
  EXPECT_EQ(document(), b);
}

TEST(ModeLoop, APressIsServedBeforeAWaitingKey) {
  // A right press shades the body of the next window unless it was taken
  // first. Text editing reads the key first, the mode loop the press.
  struct Case {
    // A reference is enough here because the three modes are constants that outlive the table.
    const Mode& mode;
    bool shaded;
  } cases[] = {{kText, true}, {kBox, false}, {kDrawing, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.name);
    WorkDir dir;
    Screen doc = pattern(3);
    Script s = in_mode(c.mode);
    // The move, the right press, its release and Esc are grouped between together and apart, so
    // the press and the key are both waiting when the program next looks. Which one it takes first
    // decides the outcome.
    s.together().move(5, 22).press(1).release(1).key(kEsc).apart();
    run_on(doc, s);
    Screen now = document();
    // Rows 12 and 15 of the quit window hold the question and the place where the cursor waits for
    // the answer, so only rows without text are compared. Shaded cells keep the document's
    // characters under attribute 7; an untouched body is blanks on attribute 31.
    for (int row : {13, 14, 16}) {
      for (int col = 26; col <= 51; ++col) {
        SCOPED_TRACE(testing::Message() << "cell " << col << ", " << row);
        if (c.shaded) {
          ASSERT_EQ(ch_of(now, col, row), ch_of(doc, col, row));
          ASSERT_EQ(attr_of(now, col, row), 7);
        } else {
          ASSERT_EQ(ch_of(now, col, row), ' ');
          ASSERT_EQ(attr_of(now, col, row), 31);
        }
      }
    }
  }
}

TEST(ModeLoop, KeysThatAreNotCommandsDoNothingInBoxAndDrawingMode) {
  for (const Mode& m : {kBox, kDrawing}) {
    SCOPED_TRACE(m.name);
    WorkDir dir;
    Screen doc = pattern(4);
    Script s = in_mode(m);
    // Letters, digits, editing keys, cursor keys and unused Ctrl and Alt combinations all go in
    // one script, so a single changed cell fails the test.
    s.text("aZ 9").key(kEnter).key(kTab).key(kBackspace).key(ctrl('a'), pc::kCtrl);
    s.key(kUp).key(kPgDn).key(kHome).key(0x3F00).key(kInsert).key(alt('x'));
    run_on(doc, s);
    EXPECT_EQ(document(), doc);
    EXPECT_FALSE(pc::video.cursor_visible);
  }
}

TEST(ModeLoop, TheCharacterAloneMakesTheCommand) {
  // Shift keys are not looked at: these arrive without Ctrl.
  struct Case {
    const char* what;
    Script script;
    uint8_t typed_attr;  // of 'x' typed back in text editing at (1, 1)
  } cases[] = {
      {"20 without Ctrl", Script().ctrl_key('b').key(0x0014).text("x"), 0x07},
      {"20 with Alt", Script().ctrl_key('d').key(0x0014, pc::kAlt).text("x"), 0x07},
      {"11 without Ctrl", Script().ctrl_key('b').key(0x000B, pc::kAlt).ctrl_key('t').text("x"), 0x87},
      {"Ctrl-K", Script().ctrl_key('d').ctrl_key('k').ctrl_key('t').text("x"), 0x87},
  };
  // Character 20 is Ctrl-T and character 11 is Ctrl-K. In the first two cases 'x' reaches the
  // document only if 20 led back to text editing. In the other two 11 must have set the top bit of
  // the attribute, which turns 0x07 into 0x87.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run({}, c.script);
    EXPECT_EQ(char_at(1, 1), 'x');
    EXPECT_EQ(attr_of(document(), 1, 1), c.typed_attr);
    EXPECT_TRUE(pc::video.cursor_visible);
  }
}

TEST(ModeLoop, TextEditingDecidesTheModeItLeavesFor) {
  // A drag from (10, 10) to (12, 12): a box fills its corner (12, 10), a
  // stroke only paints the line from where the pointer was to where it went.
  struct Case {
    const char* what;
    Script keys;
    bool box;
  } cases[] = {
      {"Ctrl-B", Script().ctrl_key('b'), true},
      {"Ctrl-D", Script().ctrl_key('d'), false},
      {"Ctrl-B, Ctrl-T, Ctrl-D", Script().ctrl_key('b').ctrl_key('t').ctrl_key('d'), false},
      {"Ctrl-D, Ctrl-T, Ctrl-B", Script().ctrl_key('d').ctrl_key('t').ctrl_key('b'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script s = c.keys;
    // The move and the press arrive together, so the drag starts at (10, 10); the second move
    // comes separately and is seen while the button is down.
    s.together().move(10, 10).press(0).apart().move(12, 12).release(0);
    run({}, s);
    Screen now = document();
    EXPECT_NE(attr_of(now, 12, 12), 7) << "painted either way";
    // The stroke runs through (10, 10), (11, 11) and (12, 12), so (12, 10) lies off it and keeps
    // attribute 7. Only a filled box reaches that corner.
    EXPECT_EQ(attr_of(now, 12, 10) != 7, c.box);
  }
}

TEST(ModeLoop, QuitWaitsUntilNoPressIsPending) {
  // The press that comes with the answer still runs its box before the
  // loop ends: the driver is asked whether the button is held.
  Result r = run({}, Script().ctrl_key('b').key(kEsc).together().text("y").move(40, 20).press(0).apart().release(0));
  EXPECT_EQ(r.status, 0);
  bool held_asked = false;
  // Bit 0 of the returned bx is the left button. One position call that reports it down is enough
  // to show that the press was followed after the answer.
  for (const DriverCall& call : r.calls) held_asked = held_asked || (call.in.ax == pc::kPositionAndButtons && (call.out.bx & 1));
  EXPECT_TRUE(held_asked);
}

TEST(ModeLoop, EscWithoutCtrlAsksInBoxMode) {
  // The word carries character 27 with Alt instead of Ctrl. The script ends at the open question,
  // so the row is read from the window itself.
  run({}, Script().ctrl_key('b').key(0x001B, pc::kAlt));
  EXPECT_EQ(row_text(12, 26, 49), "    Do you want to quit?");
}

TEST(ModeLoop, TextEditingStartsAfreshAfterCtrlT) {
  // The click puts "ab" at columns 30 and 31 of row 10. Had the cursor place survived the trip
  // through box mode, '#' would land at (32, 10) instead of (1, 1).
  run({}, Script().click(30, 10).text("ab").ctrl_key('b').ctrl_key('t').text("#"));
  EXPECT_EQ(char_at(1, 1), '#');
  EXPECT_EQ(row_text(10, 30, 31), "ab");
  EXPECT_EQ(cursor(), (Place{2, 1}));
  EXPECT_TRUE(pc::video.cursor_visible);
}

TEST(ModeLoop, RefusedQuitStaysInTheMode) {
  WorkDir dir;
  Screen doc = pattern(5);
  Result r = run_on(doc, Script().ctrl_key('b').key(kEsc).text("n").text("abc"));
  // The script ran out while the program was still going, so "n" did not end it. In box mode "abc"
  // means nothing and must leave the document alone.
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(document(), doc) << "the question is gone and nothing was typed";
  // The question leaves the cursor shown where it stopped writing.
  EXPECT_TRUE(pc::video.cursor_visible);
  EXPECT_EQ(cursor(), (Place{41, 15}));

  // A second run shows that the loop still takes commands after the refusal: Ctrl-T leads to text
  // editing, where '#' is typed at the top left.
  run_on(doc, Script().ctrl_key('b').key(kEsc).text("n").ctrl_key('t').text("#"));
  EXPECT_EQ(char_at(1, 1), '#');
}

TEST(ModeLoop, QuitFromBoxAndDrawingModeGivesTheDosScreenBack) {
  for (const Mode& m : {kBox, kDrawing}) {
    SCOPED_TRACE(m.name);
    Options o;
    o.starting_screen = pattern(6);
    Script s = in_mode(m);
    // The "x" before Esc is ignored in these modes; the "y" answers the question and ends the run.
    s.text("x").key(kEsc).text("y");
    Result r = run({}, s, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.gave_back);
    // Compares with the screen that was there before the program started, not with the document.
    EXPECT_EQ(screen_bytes(), *o.starting_screen);
    EXPECT_EQ(quit_requested, 1);
  }
}

TEST(ModeLoop, SaveAndLoadKeysOpenTheirDialogInEveryMode) {
  struct Key {
    const char* what;
    uint16_t word;
    const char* title;
  } keys[] = {
      {"F2", kF2, " Save a file "},
      {"Alt-S", alt('s'), " Save a file "},
      {"F3", kF3, " Load a file "},
      {"Alt-L", alt('l'), " Load a file "},
  };
  for (const Mode& m : {kText, kBox, kDrawing}) {
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(m.name) + " " + k.what);
      WorkDir dir;
      // The script stops right after the key, so the dialog is still open when its title and the
      // offered file name are read from the screen.
      Result r = run_on(pattern(7), in_mode(m).key(k.word));
      EXPECT_TRUE(r.script_exhausted);
      EXPECT_EQ(row_text(9, 35, 47), k.title);
      EXPECT_EQ(row_text(11, 31, 37), "doc.bin");
      EXPECT_FALSE(pc::video.cursor_visible) << "off while the window is open";
    }
  }
}
