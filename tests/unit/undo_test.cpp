// Alt-Z and Alt-Y in the running editor: what each kind of step takes back
// and puts again, the file name with a load, the cursor, and the limits.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "pc/keyboard.h"
#include "screen/document_baseline.h"
#include "screen/file_record.h"
#include "screen/undo_history.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

const uint16_t kUndo = alt('z'), kRedo = alt('y');

// Before every case: 'q' typed at (5, 5), a change to undo when the case's
// own action is no step.
Script prior() { return Script().click(5, 5).text("q"); }

struct Case {
  const char* what;
  Script action;  // after prior()
  bool is_step;
  const char* name_after = "doc.bin";
};

std::vector<Case> cases() {
  return {
      {"a typing run", Script().click(10, 3).text("abc"), true},
      {"typing and Backspaces", Script().click(10, 3).text("abcd").key(kBackspace).key(kBackspace).text("x"), true},
      {"a paste", Script().click(10, 3).paste("xyz\nuv"), true},
      {"a box", then(Script().ctrl_key('b'), drag({{20, 5}, {30, 9}, {35, 12}})), true},
      {"a box cancelled",
       Script().ctrl_key('b').together().move(20, 5).press(0).apart().move(30, 9).key(kEsc).release(0), false},
      {"a stroke", then(Script().ctrl_key('d'), drag({{40, 12}, {41, 12}, {41, 12}, {43, 13}})), true},
      {"a whole-screen paste", Script().key(alt('v')), true},
      {"a load", Script().key(kF3).text("b.bin").key(kEnter), true, "b.bin"},
      {"a failed load", Script().key(kF3).text("nothere.bin").key(kEnter).key(kEnter), false},
      {"a glyph from the character map", Script().key(kF4).key(kDown).key(kRight).key(kEnter), true},
      {"the character map in box mode", Script().ctrl_key('b').key(kF4).key(kDown).key(kEnter), false},
      {"cursor moves", Script().key(kRight).key(kDown).click(60, 20), false},
      {"help", Script().key(kF1).key(kEnter), false},
      {"a save", Script().key(kF2).key(kEnter), false},
      {"a colour picked", Script().ctrl_key('c').click(30, 10), false},
      {"blink", Script().ctrl_key('k'), false},
      {"a refused quit", Script().key(kEsc).text("n"), false},
      {"a pick-up", Script().key(alt('p')), false},
  };
}

}  // namespace

TEST(Undo, EachKindOfStepComesBackAndGoesAgain) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(1), b = pattern(2);
    write_file("b.bin", b);
    run_on(doc, prior());
    Screen before = document();
    ASSERT_EQ(differences(before, doc), std::vector<Place>{(Place{5, 5})});
    run_on(doc, then(prior(), c.action));
    Screen after = document();
    std::string name_after = file_name.name();
    EXPECT_EQ(name_after, c.name_after);

    run_on(doc, then(prior(), c.action).key(kUndo));
    if (c.is_step) {
      EXPECT_NE(after, before) << "the step changed something";
      EXPECT_EQ(document(), before);
      EXPECT_EQ(std::string(file_name.name()), "doc.bin");
      run_on(doc, then(prior(), c.action).key(kUndo).key(kRedo));
      EXPECT_EQ(document(), after);
      EXPECT_EQ(std::string(file_name.name()), name_after);
    } else {
      // No step: Alt-Z takes back the 'q' typed before.
      Screen want = after;
      set_cell(want, 5, 5, ch_of(doc, 5, 5), attr_of(doc, 5, 5));
      EXPECT_EQ(differences(document(), want), std::vector<Place>{});
    }
  }
}

TEST(Undo, AllTheStepsOfASessionGoBackAndComeAgain) {
  WorkDir dir;
  Screen doc = pattern(1), b = pattern(2);
  write_file("b.bin", b);
  Script session = Script().click(3, 3).text("word");
  session = then(session.ctrl_key('b'), drag({{10, 10}, {20, 14}}));
  session = then(session.ctrl_key('d'), drag({{50, 5}, {52, 6}, {54, 7}}));
  session.ctrl_key('t').click(60, 20).paste("pasted");
  session.key(kF3).text("b.bin").key(kEnter);
  run_on(doc, session);
  Screen end = document();
  ASSERT_EQ(end, b);
  Script back = session;
  for (int i = 0; i < 5; ++i) back.key(kUndo);
  run_on(doc, back);
  EXPECT_EQ(document(), doc);
  EXPECT_EQ(std::string(file_name.name()), "doc.bin");
  EXPECT_EQ(undoable_steps(), 0);
  back.key(kUndo);
  run_on(doc, back);
  EXPECT_EQ(document(), doc) << "nothing more to undo";
  for (int i = 0; i < 5; ++i) back.key(kRedo);
  run_on(doc, back);
  EXPECT_EQ(document(), end);
  EXPECT_EQ(std::string(file_name.name()), "b.bin");
}

TEST(Undo, ANewChangeDropsWhatCouldBeRedone) {
  WorkDir dir;
  Screen doc = pattern(3);
  Script s = Script().click(10, 10).text("a").click(20, 10).text("b").key(kUndo);
  // Windows in between change nothing: the redo stays.
  run_on(doc, then(s, Script().key(kF1).key(kEnter).ctrl_key('c').key(kEnter).key(kRedo)));
  EXPECT_EQ(text_at(20, 10, 1), "b");

  for (const Script& change : {Script().text("c"), then(Script().ctrl_key('b'), drag({{40, 20}, {41, 20}}))}) {
    run_on(doc, then(s, change));
    Screen changed = document();
    run_on(doc, then(then(s, change), Script().key(kRedo)));
    EXPECT_EQ(document(), changed) << "the undone 'b' is not put back";
    EXPECT_EQ(redoable_steps(), 0);
    EXPECT_NE(text_at(20, 10, 1), "b");
  }
}

TEST(Undo, TheCursorAfterUndoAndRedo) {
  struct CursorCase {
    const char* what;
    Script script;
    Place want;
  } cursor_cases[] = {
      {"undo of a typing run: where it began", Script().click(10, 3).text("abc").key(kRight).key(kRight).key(kUndo),
       {10, 3}},
      {"redo of a typing run: where it ended", Script().click(10, 3).text("abc").key(kUndo).click(40, 9).key(kRedo),
       {13, 3}},
      {"a run across the row's end", Script().click(79, 24).text("abcd").key(kUndo).key(kRedo), {3, 25}},
      {"Backspaces in the run", Script().click(10, 3).text("abc").key(kBackspace).click(1, 1).key(kUndo), {10, 3}},
      {"undo of a paste: where it began", Script().click(10, 3).paste("ab\ncd").click(1, 1).key(kUndo), {10, 3}},
      {"undo of a map glyph leaves it", Script().click(10, 3).key(kF4).key(kEnter).click(30, 7).key(kUndo), {30, 7}},
      {"undo of a whole-screen paste leaves it", Script().click(10, 3).key(alt('v')).click(30, 7).key(kUndo),
       {30, 7}},
      {"undo of a box leaves it",
       then(Script().ctrl_key('b'), drag({{5, 5}, {9, 9}})).ctrl_key('t').click(30, 7).key(kUndo),
       {30, 7}},
  };
  for (const CursorCase& c : cursor_cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    run_on(pattern(4), c.script);
    EXPECT_EQ(cursor(), c.want);
    EXPECT_TRUE(pc::video.cursor_visible);
  }
}

TEST(Undo, WithNothingToUndoOrRedoTheKeysDoNothing) {
  for (uint16_t key : {kUndo, kRedo}) {
    for (const char* mode : {"", "b", "d"}) {
      SCOPED_TRACE(mode);
      WorkDir dir;
      Screen doc = pattern(5);
      Script s;
      if (*mode) s.ctrl_key(*mode);
      run_on(doc, s.key(key).key(key));
      EXPECT_EQ(document(), doc);
      EXPECT_EQ(std::string(file_name.name()), "doc.bin");
    }
  }
}

TEST(Undo, FromBoxAndDrawingModeToo) {
  WorkDir dir;
  Screen doc = pattern(6);
  Script s = then(Script().click(10, 3).text("abc").ctrl_key('d'), drag({{30, 12}, {31, 12}}));
  run_on(doc, s);
  Screen after = document();
  for (char mode : {'b', 'd'}) {
    SCOPED_TRACE(mode);
    run_on(doc, then(s, Script().ctrl_key(mode).key(kUndo).key(kUndo)));
    EXPECT_EQ(document(), doc);
    run_on(doc, then(s, Script().ctrl_key(mode).key(kUndo).key(kUndo).key(kRedo).key(kRedo)));
    EXPECT_EQ(document(), after);
  }
}

// After the undo of a load the current file is the one from before it: F2
// writes there, never over the file loaded.
TEST(Undo, ASaveAfterTheUndoOfALoadWritesTheFileFromBefore) {
  WorkDir dir;
  Screen doc = pattern(1), b = pattern(2);
  write_file("b.bin", b);
  Script s = prior().key(kF3).text("b.bin").key(kEnter).key(kUndo).key(kF2).key(kEnter);
  run_on(doc, s);
  Screen edited = document();
  EXPECT_EQ(read_file("doc.bin"), edited);
  EXPECT_EQ(read_file("b.bin"), b);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"b.bin", "doc.bin"}));

  // And after the redo, F2 writes the loaded file again.
  write_file("b.bin", b);
  run_on(doc, then(s, Script().key(kRedo).click(1, 1).text("new").key(kF2).key(kEnter)));
  Screen b_edited = document();
  EXPECT_EQ(read_file("b.bin"), b_edited);
  EXPECT_EQ(read_file("doc.bin"), edited);
}

// What the editor knows of the file follows the undo and redo of a load:
// whether the document differs from what the file holds (the emergency
// copy), and whether the file changed on disk since it was read.
TEST(Undo, TheRememberedFileFollowsTheUndoOfALoad) {
  WorkDir dir;
  Screen doc = pattern(1), b = pattern(2);
  write_file("b.bin", b);
  Script load = Script().key(kF3).text("b.bin").key(kEnter);

  // Undone: the screen is doc.bin's again, unchanged; a change made before
  // the load is a change again.
  run_on(doc, then(load, Script().key(kUndo)));
  EXPECT_FALSE(document_changed());
  run_on(doc, then(prior(), then(load, Script().key(kUndo))));
  EXPECT_TRUE(document_changed());
  run_on(doc, then(prior(), then(load, Script().key(kUndo).key(kRedo))));
  EXPECT_FALSE(document_changed()) << "b.bin's own screen";

  // Written by someone else after the load: noticed once the undo has made
  // doc.bin the current file again, and b.bin's after the redo.
  run_on(doc, then(load, Script().key(kUndo)));
  write_file("doc.bin", pattern(7));
  EXPECT_EQ(changed_on_disk("doc.bin"), 1);
  write_file("doc.bin", doc);
  run_on(doc, then(load, Script().key(kUndo).key(kRedo)));
  write_file("b.bin", Screen(100, 1));
  EXPECT_EQ(changed_on_disk("b.bin"), 1);
}

TEST(Undo, AHangUpAfterTheUndoOfALoadCopiesTheDocumentBesideItsOwnFile) {
  WorkDir dir;
  Screen doc = pattern(1), b = pattern(2);
  write_file("b.bin", b);
  Script s = prior().key(kF3).text("b.bin").key(kEnter).key(kUndo);
  run_on(doc, s);
  Screen edited = document();
  Result r = run_on(doc, then(s, Script().hang_up(143)));
  EXPECT_EQ(r.status, 143);
  EXPECT_EQ(read_file("doc.bin.save"), edited);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"b.bin", "doc.bin", "doc.bin.save"}));
}

TEST(Undo, EveryStepSinceStartUpGoesBack) {
  WorkDir dir;
  Screen doc = pattern(8);
  Script s;
  // Ctrl-A types character 1, which the document holds nowhere.
  for (int i = 0; i < 300; ++i) s.click(i % 80 + 1, i / 80 + 2).ctrl_key('a');
  for (int i = 0; i < 300; ++i) s.key(kUndo);
  run_on(doc, s);
  EXPECT_EQ(document(), doc);
  EXPECT_EQ(redoable_steps(), 300);
}

// The history's own count, as bench/ reports it.
TEST(Undo, AThousandOneCellStrokesAddAtMost64KiB) {
  WorkDir dir;
  Script s = Script().ctrl_key('d');
  for (int i = 0; i < 1000; ++i) {
    s.together().move(i % 80 + 1, i / 80 % 25 + 1).press(0).apart();
    s.release(0);
  }
  run_on(pattern(9), s);
  EXPECT_EQ(undoable_steps(), 1000);
  EXPECT_LE(history_bytes(), 64u * 1024);
}
