/*
 * Drives the editor with scripted keys and mouse presses, then checks its load and save windows by
 * what they leave behind: the screen, the current name, the cursor and the files on disk. Every
 * test makes a WorkDir before it runs the editor, since the file names are relative. A script that
 * stops inside a dialog leaves the window on the screen to be read, and the same script with more
 * keys shows what comes next. Screen, cursor and file_name are global and outlast a run, so a
 * check speaks of the latest run, and an expected screen has to be copied before the next one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "console/console.h"
#include "mouse/mouse.h"
#include "screen/document_cover.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// Three characters more than the name field takes, so a test that types it sees where the field
// stops: z0123456 goes in, 789 does not.
const std::string k36 = "abcdefghijklmnopqrstuvwxyz0123456789";

// What tells the two windows apart. The rest of their layout is shared, so a test can go through
// both with the same checks.
struct Dialog {
  const char* name;
  uint16_t key;
  // The blanks at both ends belong to the title: its 13 characters are drawn from column 35 of the
  // window's top edge.
  const char* title;
  const char* label;
  const char* failure;  // the message's end
};
// The case tables below refer to these two objects rather than copy them, and one test tells load
// from save by address.
const Dialog kLoad{"load", kF3, " Load a file ", "File to load:", " could not be loaded!"};
const Dialog kSave{"save", kF2, " Save a file ", "File to save:", " could not be saved!"};

// An empty name leaves its two neighbouring blanks side by side: "The file  could not be loaded!".
std::string message(const Dialog& d, const std::string& name) { return "The file " + name + d.failure; }

// The document after these keys in text editing, dialogs aside.
Screen after(const Screen& doc, const Script& s) {
  // A whole run of its own, which leaves doc.bin holding doc. Call it before the run under test,
  // because the screen it returns is read from the same global state that run will change.
  run_on(doc, s);
  return document();
}

bool error_window_open() { return text_at(40, 11, 6) == "Error!"; }

}  // namespace

// The script ends with the dialog waiting for its first key, so the document read back has the
// window drawn on it. The frame goes from column 13, row 9 to column 67, row 13.
TEST(FileDialogs, Layout) {
  for (const Dialog& d : {kLoad, kSave}) {
    SCOPED_TRACE(d.name);
    WorkDir dir;
    Screen doc = pattern(1);
    run_on(doc, Script().key(d.key));
    Screen now = document();
    EXPECT_EQ(ch_of(now, 13, 9), 0xDA);
    EXPECT_EQ(ch_of(now, 67, 13), 0xD9);
    EXPECT_EQ(text_at(34, 9, 15), "\xC4" + std::string(d.title) + "\xC4");
    for (int col = 13; col <= 67; ++col) EXPECT_EQ(attr_of(now, col, 9), 31) << col;
    for (int col = 14; col <= 66; ++col) {
      for (int row : {10, 12}) {
        EXPECT_EQ(ch_of(now, col, row), ' ') << col << ", " << row;
        EXPECT_EQ(attr_of(now, col, row), 31) << col << ", " << row;
      }
    }
    // Columns 14 to 30 are 17 cells: three blanks, the 13 characters of the label, and one blank
    // before the field.
    EXPECT_EQ(row_text(11, 14, 30), std::string("   ") + d.label + " ");
    for (int col = 17; col <= 29; ++col) EXPECT_EQ(attr_of(now, col, 11), 23) << col;
    for (int col : {14, 15, 16, 30, 65, 66}) EXPECT_EQ(attr_of(now, col, 11), 31) << col;
    // The field is 34 cells, columns 31 to 64: the 7 characters of doc.bin and 27 blanks.
    EXPECT_EQ(row_text(11, 31, 64), "doc.bin" + std::string(27, ' '));
    for (int col = 31; col <= 64; ++col) EXPECT_EQ(attr_of(now, col, 11), 7) << col;
    // The shadow keeps the document's characters.
    for (int row = 10; row <= 14; ++row) {
      EXPECT_EQ(ch_of(now, 69, row), ch_of(doc, 69, row)) << row;
      EXPECT_EQ(attr_of(now, 69, row), 7) << row;
    }
    // The shadow lies two columns right of the frame and one row below it, so its bottom row
    // starts at column 15 and column 14 still has the document's attribute.
    EXPECT_EQ(ch_of(now, 15, 14), ch_of(doc, 15, 14));
    EXPECT_EQ(attr_of(now, 15, 14), 7);
    EXPECT_EQ(attr_of(now, 14, 14), attr_of(doc, 14, 14));
    EXPECT_FALSE(pc::video.cursor_visible);
    EXPECT_EQ(pointer_visible, 0) << "hidden while the dialog waits";
  }
}

// The current name is not cut to the field. Its first 36 characters fill columns 31 to 66, up to
// the frame, and the other six go on at column 14 of the same row. There "89.bin" covers the three
// blanks and "Fil", which leaves "e to load: " of the label.
TEST(FileDialogs, ALongCurrentNameWrapsOverTheLabel) {
  WorkDir dir;
  const std::string name = "a-rather-long-document-name-0123456789.bin";  // 42
  write_file(name, pattern(2));
  run({name}, Script().key(kF3));
  EXPECT_EQ(row_text(11, 31, 66), name.substr(0, 36));
  EXPECT_EQ(row_text(11, 14, 30), name.substr(36) + "e to load: ");
}

// The typed text is never saved, so loading doc.bin again must bring back the screen as it was
// before the typing.
TEST(FileDialogs, EnterLoadsTheCurrentName) {
  WorkDir dir;
  Screen a = pattern(3);
  Result r = run_on(a, Script().text("changed").key(kF3).key(kEnter));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(document(), a);
  EXPECT_EQ(std::string(file_name.name()), "doc.bin");
  EXPECT_EQ(pointer_visible, 1);
  EXPECT_EQ(document_cover_depth(), 0) << "the loaded screen stays, uncovered";
  EXPECT_EQ(window_right(), 80);
  EXPECT_TRUE(pc::video.cursor_visible) << "text editing waits again";
}

// Enter without a name is quiet only in the load window. The save window reports it, as
// AFailedSaveOfTheCurrentNameIsReported checks.
TEST(FileDialogs, EnterOrEscWithNothingToDoPutsTheScreenBackQuietly) {
  struct Case {
    const char* what;
    bool named;
    uint16_t dialog, first;
  } cases[] = {
      {"load, no name, Enter", false, kF3, kEnter},
      {"load, Esc", true, kF3, kEsc},
      {"save, Esc", true, kF2, kEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(4);
    Script typing = Script().click(5, 6).text("hi");
    // The comma makes the unnamed case run first and read the screen after; run_on can't be used
    // there because it would give the editor doc.bin.
    Screen before = c.named ? after(doc, typing) : (run({}, typing), document());
    Script s = then(typing, Script().key(c.dialog).key(c.first));
    Result r = c.named ? run_on(doc, s) : run({}, s);
    EXPECT_TRUE(r.script_exhausted);
    EXPECT_EQ(document(), before) << "no error window either";
    EXPECT_EQ(std::string(file_name.name()), c.named ? "doc.bin" : "");
    EXPECT_EQ(read_file("doc.bin"), c.named ? doc : Screen{});
    EXPECT_EQ(dir.names(), c.named ? std::set<std::string>{"doc.bin"} : std::set<std::string>{});
    // The click put the cursor at column 5 and the two typed letters moved it to 7; the dialog
    // must give that place back.
    EXPECT_EQ(cursor(), (Place{7, 6}));
  }
}

// The two files differ only in case, so this needs a file system that tells case apart. Loading
// the wrong one shows as c instead of b.
TEST(FileDialogs, ATypedNameIsLoadedAsTyped) {
  WorkDir dir;
  Screen b = pattern(5), c = pattern(6);
  write_file("Pic.Bin", b);
  write_file("PIC.BIN", c);
  run_on(pattern(7), Script().key(kF3).text("Pic.Bin").key(kEnter));
  EXPECT_EQ(document(), b);
  EXPECT_EQ(std::string(file_name.name()), "Pic.Bin");
  EXPECT_EQ(document_cover_depth(), 0) << "the loaded screen stays, uncovered";
  EXPECT_TRUE(pc::video.cursor_visible);
  EXPECT_EQ(pointer_visible, 1);
}

TEST(FileDialogs, ATypedNameIsSavedAsTypedAndTheFileHoldsTheDocument) {
  WorkDir dir;
  Screen doc = pattern(8);
  Script typing = Script().text("hello");
  Screen before = after(doc, typing);
  run_on(doc, then(typing, Script().key(kF2).text("Out.Bin").key(kEnter)));
  // Compared with a run that opened no dialog, so a save that caught part of the window in the
  // file would fail here.
  EXPECT_EQ(read_file("Out.Bin"), before);
  EXPECT_EQ(document(), before);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"Out.Bin", "doc.bin"}));
  EXPECT_EQ(std::string(file_name.name()), "Out.Bin");
  EXPECT_EQ(read_file("doc.bin"), doc);
}

TEST(FileDialogs, EnterSavesTheDocumentUnderTheCurrentName) {
  WorkDir dir;
  Screen doc = pattern(9);
  Script typing = Script().click(12, 10).text("hello");
  Screen before = after(doc, typing);
  // Without a real change, the file would match even if nothing had been saved.
  ASSERT_NE(before, doc);
  run_on(doc, then(typing, Script().key(alt('s')).key(kEnter)));
  EXPECT_EQ(read_file("doc.bin"), before);
  EXPECT_EQ(document(), before);
  EXPECT_EQ(cursor(), (Place{17, 10}));
}

// Enter on the current name reports a failed save as a typed name does:
// the user must not quit believing the work is kept.
TEST(FileDialogs, AFailedSaveOfTheCurrentNameIsReported) {
  struct Case {
    const char* what;
    uint16_t key;
    bool named;       // doc.bin on the command line
    mode_t file_mode; // 0: leave as written
    mode_t dir_mode;  // 0: leave as made
    std::string shown_name;
  } cases[] = {
      {"F2, read-only file", kF2, true, 0444, 0, "doc.bin"},
      {"Alt-S, read-only file", alt('s'), true, 0444, 0, "doc.bin"},
      {"F2, read-only folder", kF2, true, 0, 0555, "doc.bin"},
      {"F2, no name yet", kF2, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(10);
    write_file("doc.bin", doc);
    if (c.file_mode) chmod("doc.bin", c.file_mode);
    if (c.dir_mode) chmod(".", c.dir_mode);
    std::vector<std::string> args;
    if (c.named) args.push_back("doc.bin");
    Script typing = Script().click(4, 20).text("hello");
    // Uses run with the same args, not after(), because one case must start without a name
    // although doc.bin is in the folder.
    run(args, typing);
    Screen before = document();
    Result r = run(args, then(typing, Script().key(c.key).key(kEnter)));
    EXPECT_TRUE(r.script_exhausted);
    std::string m = message(kSave, c.shown_name);
    EXPECT_TRUE(error_window_open()) << row_text(11);
    EXPECT_EQ(text_at(19, 13, m.size()), m);
    EXPECT_EQ(read_file("doc.bin"), doc);

    // Any key closes it over the document as it was; editing goes on.
    run(args, then(typing, Script().key(c.key).key(kEnter).text("k")));
    // The k only closes the window. In the next run the z after it is the first key to reach the
    // text, at column 4 + 5 = 9.
    EXPECT_EQ(document(), before);
    EXPECT_EQ(cursor(), (Place{9, 20}));
    EXPECT_TRUE(pc::video.cursor_visible);
    run(args, then(typing, Script().key(c.key).key(kEnter).text("kz")));
    EXPECT_EQ(char_at(9, 20), 'z');
    // Makes the folder writable again; while it is 0555 the files in it can't be removed.
    chmod(".", 0755);
    EXPECT_EQ(read_file("doc.bin"), doc);
    EXPECT_EQ(dir.names(), std::set<std::string>{"doc.bin"}) << "no temporary file left";
  }
}

// The names fail in different ways: one differs from the real file only in case, one isn't there,
// one is in a folder that doesn't exist, and one treats a file as a folder.
TEST(FileDialogs, FailureUnderATypedNameIsReported) {
  struct Case {
    const Dialog& dialog;
    std::string name;
  } cases[] = {
      {kLoad, "pic.bin"},  // only Pic.Bin is there
      {kLoad, "Nope.Bin"},
      {kSave, "nodir/x.bin"},
      {kSave, "Pic.Bin/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    write_file("Pic.Bin", pattern(11));
    Screen doc = pattern(12);
    Script s = Script().click(9, 22).key(c.dialog.key).text(c.name).key(kEnter);
    run_on(doc, s);
    Screen now = document();
    std::string m = message(c.dialog, c.name);
    EXPECT_EQ(text_at(19, 13, m.size()), m);
    for (int col = 19; col < 19 + static_cast<int>(m.size()); ++col) EXPECT_EQ(attr_of(now, col, 13), 79);
    // Compares addresses, which works because Case holds a reference; with a copied Dialog this
    // would never be true and the save cases would take the other branch.
    if (&c.dialog == &kSave) {
      // The save window went before the file was written; the error stands
      // on the document.
      for (int col = 1; col <= 80; ++col) EXPECT_EQ(ch_of(now, col, 9), ch_of(doc, col, 9)) << col;
      for (int col = 1; col <= 80; ++col) EXPECT_EQ(attr_of(now, col, 10), attr_of(doc, col, 10)) << col;
    } else {
      // A failed load is reported while its window is still up, so the title shows above the
      // error.
      EXPECT_EQ(text_at(35, 9, 13), c.dialog.title);
    }

    run_on(doc, then(s, Script().text("k")));
    EXPECT_EQ(document(), doc);
    EXPECT_EQ(std::string(file_name.name()), "doc.bin");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"Pic.Bin", "doc.bin"}));
    EXPECT_EQ(cursor(), (Place{9, 22}));
  }
}

// A first key that types no character still drops the current name and opens the field. Enter then
// gives an empty name, which fails, where Enter as the first key would have used doc.bin.
TEST(FileDialogs, AnExtendedFirstKeyGivesAnEmptyName) {
  struct Case {
    const Dialog& dialog;
    uint16_t first;
  } cases[] = {{kLoad, kUp}, {kLoad, 0x3F00}, {kSave, kDown}, {kSave, kF4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dialog.name << " " << c.first);
    WorkDir dir;
    Screen doc = pattern(13);
    run_on(doc, Script().key(c.dialog.key).key(c.first).key(kEnter));
    std::string m = message(c.dialog, "");
    EXPECT_EQ(text_at(19, 13, m.size()), m);
    EXPECT_EQ(m.substr(0, 10), "The file  ");
    EXPECT_EQ(dir.names(), std::set<std::string>{"doc.bin"});
    EXPECT_EQ(read_file("doc.bin"), doc);
  }
}

TEST(FileDialogs, TheFirstKeyStartsTheName) {
  for (const Dialog& d : {kLoad, kSave}) {
    SCOPED_TRACE(d.name);
    WorkDir dir;
    run_on(pattern(14), Script().key(d.key).text("q"));
    EXPECT_EQ(row_text(11, 31, 64), "q" + std::string(33, ' ')) << "the current name is cleared";
    EXPECT_EQ(cursor(), (Place{32, 11}));
    EXPECT_TRUE(pc::video.cursor_visible) << "shown while a name is typed";

    // Backspace first: the field opens empty.
    run_on(pattern(14), Script().key(d.key).key(kBackspace));
    EXPECT_EQ(row_text(11, 31, 64), std::string(34, ' '));
    EXPECT_EQ(cursor(), (Place{31, 11}));
  }
  // The same Backspace start carried through to a load: had any of doc.bin stayed in the field,
  // the name would not be b.bin.
  WorkDir dir;
  Screen b = pattern(15);
  write_file("b.bin", b);
  run_on(pattern(16), Script().key(kF3).key(kBackspace).text("b.bin").key(kEnter));
  EXPECT_EQ(document(), b);
}

// One cell of the 34 is kept for the cursor: after 33 characters it stands at column 31 + 33 = 64,
// and further keys are dropped.
TEST(FileDialogs, TheNameFieldTakes33Characters) {
  WorkDir dir;
  Screen doc = pattern(17);
  run_on(doc, Script().key(kF2).text(k36));
  EXPECT_EQ(row_text(11, 31, 64), k36.substr(0, 33) + " ");
  EXPECT_EQ(cursor(), (Place{64, 11}));

  run_on(doc, Script().key(kF2).text(k36).key(kEnter));
  EXPECT_EQ(dir.names(), (std::set<std::string>{k36.substr(0, 33), "doc.bin"}));
  EXPECT_EQ(read_file(k36.substr(0, 33)), doc);
  EXPECT_EQ(std::string(file_name.name()), k36.substr(0, 33));
}

TEST(FileDialogs, EscInTheFieldLeavesEverythingAsItWas) {
  for (const Dialog& d : {kLoad, kSave}) {
    SCOPED_TRACE(d.name);
    WorkDir dir;
    // The typed name is a real file, so an Esc taken as Enter would show: a load would change the
    // screen, a save would change xy.
    write_file("xy", pattern(18));
    Screen doc = pattern(19);
    Script typing = Script().click(3, 4).text("hi");
    Screen before = after(doc, typing);
    Result r = run_on(doc, then(typing, Script().key(d.key).text("xy").key(kEsc)));
    EXPECT_TRUE(r.script_exhausted);
    EXPECT_EQ(document(), before);
    EXPECT_EQ(std::string(file_name.name()), "doc.bin");
    EXPECT_EQ(read_file("doc.bin"), doc);
    EXPECT_EQ(read_file("xy"), pattern(18));
    EXPECT_EQ(cursor(), (Place{5, 4}));
    EXPECT_TRUE(pc::video.cursor_visible);
  }
}

TEST(FileDialogs, AUsedNameIsShownTheNextTime) {
  struct Case {
    const Dialog& first;
    const Dialog& next;
  } cases[] = {{kSave, kLoad}, {kLoad, kSave}, {kSave, kSave}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first.name) + " then " + c.next.name);
    WorkDir dir;
    // Made beforehand so that the case which loads first succeeds; a failed load would leave
    // doc.bin as the current name.
    write_file("New.Bin", pattern(20));
    run_on(pattern(21), Script().key(c.first.key).text("New.Bin").key(kEnter).key(c.next.key));
    EXPECT_EQ(row_text(11, 31, 64), "New.Bin" + std::string(27, ' '));
    EXPECT_EQ(std::string(file_name.name()), "New.Bin");
  }
}

// The dialogs don't read the mouse while they wait for keys, so the press at column 60, row 22
// stays queued and moves the cursor once text editing is back.
TEST(FileDialogs, PressesDuringADialogWaitForTextEditing) {
  struct Case {
    const char* what;
    uint16_t dialog;
    Script keys;  // after the click, which comes while the dialog waits
    Place cursor;
  } cases[] = {
      {"load, Esc", kF3, Script().key(kEsc), {60, 22}},
      {"save, Esc", kF2, Script().key(kEsc), {60, 22}},
      {"load, Enter", kF3, Script().key(kEnter), {60, 22}},
      {"save, Enter", kF2, Script().key(kEnter), {60, 22}},
      {"load, typed", kF3, Script().text("b.bin").key(kEnter), {60, 22}},
      {"save, typed", kF2, Script().text("s.bin").key(kEnter), {60, 22}},
      // The error window asks the mouse next: the press ends it, and the k
      // that was meant for it is typed where the cursor was.
      {"load, failed", kF3, Script().text("zz").key(kEnter).text("k"), {9, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    write_file("b.bin", pattern(22));
    Script s = Script().click(8, 2).key(c.dialog).click(60, 22);
    run_on(pattern(23), then(s, c.keys));
    EXPECT_EQ(cursor(), c.cursor);
    EXPECT_TRUE(pc::video.cursor_visible);
    EXPECT_FALSE(error_window_open());
  }
  // Reads the screen left by the last case, so "load, failed" has to stay at the end of the table.
  EXPECT_EQ(char_at(8, 2), 'k');
}

// After a right press the field isn't cleared for the new name: x replaces only the d of doc.bin.
// A left press in the same place leaves the clearing as it is.
TEST(FileDialogs, ARightPressWhileWaitingShadesTheFieldsSecondFill) {
  WorkDir dir;
  run_on(pattern(24), Script().key(kF3).click(70, 23, 1).text("x"));
  EXPECT_EQ(row_text(11, 31, 64), "xoc.bin" + std::string(27, ' ')) << "the current name stays under the new one";
  for (int col = 31; col <= 64; ++col) EXPECT_EQ(attr_at(col, 11), 7) << col;

  run_on(pattern(24), Script().key(kF3).click(70, 23, 0).text("x"));
  EXPECT_EQ(row_text(11, 31, 64), "x" + std::string(33, ' '));
}

// Names typed in the windows are the PC's characters on the screen and UTF-8
// on the file system; names from the command line show in CP437.
TEST(FileDialogs, ATypedNameIsTheUsersEncodingOnDisk) {
  WorkDir dir;
  Screen doc = pattern(25);
  // The literal is split because a hex escape takes every hex digit that follows, and the next
  // letter, a, is one.
  const std::string typed = "ma\xA4" "ana.bin";           // mañana in CP437
  const std::string on_disk = "ma\xC3\xB1" "ana.bin";     // and in UTF-8
  run_on(doc, Script().key(kF2).text(typed).key(kEnter));
  EXPECT_EQ(dir.names(), (std::set<std::string>{"doc.bin", on_disk}));
  EXPECT_EQ(read_file(on_disk), doc);
  EXPECT_EQ(std::string(file_name.name()), on_disk);

  // Loaded back by the same typed name, and shown as typed next time.
  Screen other = pattern(26);
  write_file(on_disk, other);
  run_on(doc, Script().key(kF3).text(typed).key(kEnter).key(kF2));
  // The 11 bytes on disk must come back as the 10 characters typed, one to a cell.
  EXPECT_EQ(text_at(31, 11, typed.size()), typed);
  run_on(doc, Script().key(kF3).text(typed).key(kEnter));
  EXPECT_EQ(document(), other);
}

TEST(FileDialogs, ACommandLineNameShowsInCp437) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"ma\xC3\xB1" "ana.bin", "ma\xA4" "ana.bin"},
      {"\xE2\x95\x94\xE2\x95\x90.bin", "\xC9\xCD.bin"},
      {"\xE6\x97\xA5.bin", "?.bin"},   // CP437 has no 日
      {"bad\xFF.bin", "bad?.bin"},     // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    WorkDir dir;
    write_file(c.name, pattern(27));
    run({c.name}, Script().key(kF3));
    // The extra blank proves the length too: the three bytes of a character that CP437 lacks
    // become one question mark, not three.
    EXPECT_EQ(text_at(31, 11, c.shown.size() + 1), c.shown + " ");
    // Enter acts on the name as it is on disk.
    run({c.name}, Script().text("x").key(kF2).key(kEnter));
    // A save under the shown form would have left a second file, such as ?.bin, in the folder.
    EXPECT_EQ(dir.names(), std::set<std::string>{c.name});
    EXPECT_EQ(ch_of(read_file(c.name), 1, 1), 'x');
  }
}

TEST(FileDialogs, ATypedNameWithAControlCharacterIsRefused) {
  for (const Dialog& d : {kLoad, kSave}) {
    SCOPED_TRACE(d.name);
    WorkDir dir;
    // A file with exactly this name exists, so the load can't fail merely because nothing is
    // there, and a save that went through would change its contents.
    write_file("a\x01" "b", pattern(28));
    Screen doc = pattern(29);
    run_on(doc, Script().key(d.key).text("a").key(ctrl('a')).text("b").key(kEnter));
    // The control character appears as a question mark in the message, while the name on disk
    // holds the byte 1.
    std::string m = message(d, "a?b");
    EXPECT_TRUE(error_window_open());
    EXPECT_EQ(text_at(19, 13, m.size()), m);
    EXPECT_EQ(std::string(file_name.name()), "doc.bin");
    EXPECT_EQ(dir.names(), (std::set<std::string>{std::string("a\x01" "b"), "doc.bin"}));
    EXPECT_EQ(read_file("a\x01" "b"), pattern(28)) << "neither loaded nor written";
    run_on(doc, Script().key(d.key).text("a").key(ctrl('a')).text("b").key(kEnter).text("k"));
    EXPECT_EQ(document(), doc);
  }
}
