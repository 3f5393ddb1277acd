// Pasted text on the scripted host: typed as glyphs in text editing, never a
// command anywhere; one key for a window that waits for any key.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/mode_loop.h"
#include "pc/keyboard.h"
#include "screen/colours.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

struct Typed {
  Place at;
  uint8_t ch;
};

// The document with these characters typed over it in the starting
// foreground: each cell keeps its background.
Screen typed_over(Screen doc, const std::vector<Typed>& cells) {
  for (const Typed& t : cells) {
    uint8_t attr = attr_of(doc, t.at.col, t.at.row);
    set_cell(doc, t.at.col, t.at.row, t.ch, static_cast<uint8_t>(((attr & 0xF0) + 7) % 256));
  }
  return doc;
}

// The characters of a string typed one after another from a cell on, as in
// one row.
std::vector<Typed> along(Place from, const std::string& chars) {
  std::vector<Typed> out;
  for (size_t i = 0; i < chars.size(); ++i) {
    out.push_back({{from.col + static_cast<int>(i), from.row}, static_cast<uint8_t>(chars[i])});
  }
  return out;
}

std::vector<Typed> operator+(std::vector<Typed> a, const std::vector<Typed>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool quit_question_open() { return row_text(12, 26, 49) == "    Do you want to quit?"; }

}  // namespace

// Every glyph, the command characters among them, lands on the canvas like
// a typed key; the editor stays in text editing (the z typed afterwards
// lands next).
TEST(PasteInTextEditing, EveryCharacterIsTypedAsItsGlyph) {
  struct Case {
    const char* name;
    std::string utf8;
    uint8_t ch;
  };
  const Case cases[] = {
      {"inverse bullet, Backspace's 8", "\u25D8", 8},
      {"left arrow, Esc's 27", "\u2190", 27},
      {"black smiley, Ctrl-B's 2", "\u263B", 2},
      {"heart, Ctrl-C's 3", "\u2665", 3},
      {"diamond, Ctrl-D's 4", "\u2666", 4},
      {"male sign, Ctrl-K's 11", "\u2642", 11},
      {"pilcrow, Ctrl-T's 20", "\u00B6", 20},
      {"Tab as the circle", "\t", 9},
      {"circle itself", "\u25CB", 9},
      {"note, 13 as a glyph", "\u266A", 13},
      {"inverse circle, 10 as a glyph", "\u25D9", 10},
      {"house, 127", "\u2302", 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    Screen doc = pattern(2);
    Result r = run_on(doc, Script().click(10, 5).paste("a" + c.utf8 + "b").text("z"));
    EXPECT_TRUE(r.script_exhausted) << "still running";
    EXPECT_EQ(quit_requested, 0);
    EXPECT_FALSE(quit_question_open());
    std::string expected = std::string("a") + static_cast<char>(c.ch) + "bz";
    EXPECT_EQ(differences(document(), typed_over(doc, along({10, 5}, expected))), std::vector<Place>{});
    EXPECT_EQ(document(), typed_over(doc, along({10, 5}, expected)));
    EXPECT_EQ(cursor(), (Place{14, 5}));
    EXPECT_TRUE(pc::video.cursor_visible);
    EXPECT_EQ(current_foreground, 7) << "blink untouched";
  }
}

// The text of the task's example: nothing ends the program, and the y after
// the arrow is only a letter.
TEST(PasteInTextEditing, ArrowThenYIsTextNotAQuit) {
  WorkDir dir;
  Screen doc = pattern(3);
  Result r = run_on(doc, Script().paste("arrow \u2190 you"));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(quit_requested, 0);
  EXPECT_EQ(document(), typed_over(doc, along({1, 1}, "arrow \x1B you")));
  EXPECT_EQ(cursor(), (Place{12, 1}));
}

// A line break goes to the next row, back to the column where the paste
// began; whether the paste comes at once or key by key.
TEST(PasteInTextEditing, ALineBreakKeepsThePastesColumn) {
  struct Case {
    const char* name;
    Place start;
    std::string utf8;
    std::vector<Typed> typed;
    Place cursor;
  };
  const std::vector<Case> cases = {
      {"CR LF", {10, 5}, "ab\r\ncd", along({10, 5}, "ab") + along({10, 6}, "cd"), {12, 6}},
      {"CR", {10, 5}, "ab\rcd", along({10, 5}, "ab") + along({10, 6}, "cd"), {12, 6}},
      {"LF", {10, 5}, "ab\ncd", along({10, 5}, "ab") + along({10, 6}, "cd"), {12, 6}},
      {"three lines of art", {30, 8}, "/\\\r\n||\r\n\\/",
       along({30, 8}, "/\\") + along({30, 9}, "||") + along({30, 10}, "\\/"), {32, 10}},
      {"an empty line", {10, 5}, "ab\r\n\r\ncd", along({10, 5}, "ab") + along({10, 7}, "cd"), {12, 7}},
      {"a break first", {10, 5}, "\r\nab", along({10, 6}, "ab"), {12, 6}},
      {"a break last", {10, 5}, "ab\r\n", along({10, 5}, "ab"), {10, 6}},
      {"from row 25 on to row 1", {30, 25}, "ab\r\ncd", along({30, 25}, "ab") + along({30, 1}, "cd"), {32, 1}},
      {"a break alone on row 25", {30, 25}, "\r\nab", along({30, 1}, "ab"), {32, 1}},
      {"a line up to the last column", {78, 5}, "abc\r\nde", along({78, 5}, "abc") + along({78, 6}, "de"), {80, 6}},
      {"a line past the last column wraps first", {78, 5}, "abcd\r\ne",
       along({78, 5}, "abc") + along({1, 6}, "d") + along({78, 7}, "e"), {79, 7}},
      {"the bottom-right cell", {80, 25}, "a\r\nb", along({80, 25}, "a") + along({80, 1}, "b"), {1, 2}},
  };
  for (Arrival arrival : {Arrival::AtOnce, Arrival::KeyByKey}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (arrival == Arrival::AtOnce ? ", at once" : ", key by key"));
      WorkDir dir;
      Screen doc = pattern(4);
      Result r = run_on(doc, Script().click(c.start.col, c.start.row).paste(c.utf8, arrival));
      EXPECT_TRUE(r.script_exhausted);
      EXPECT_EQ(differences(document(), typed_over(doc, c.typed)), std::vector<Place>{});
      EXPECT_EQ(document(), typed_over(doc, c.typed));
      EXPECT_EQ(cursor(), c.cursor);
    }
  }
}

// Each paste has its own starting column, also when two arrive together.
TEST(PasteInTextEditing, TwoPastesBackToBackAreTwoPastes) {
  const std::vector<Typed> typed = along({10, 5}, "ab") + along({12, 5}, "cd") + along({12, 6}, "ef");
  struct Case {
    const char* name;
    Script script;
  };
  Script one_group = Script().click(10, 5);
  one_group.together().paste("ab").paste("cd\r\nef").apart();
  const Case cases[] = {
      {"one after the other", Script().click(10, 5).paste("ab").paste("cd\r\nef")},
      {"in one read", one_group},
      {"key by key", Script().click(10, 5).paste("ab", Arrival::KeyByKey).paste("cd\r\nef", Arrival::KeyByKey)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    Screen doc = pattern(5);
    run_on(doc, c.script);
    EXPECT_EQ(document(), typed_over(doc, typed));
    EXPECT_EQ(cursor(), (Place{14, 6}));
  }
}

// Typed keys keep their meaning after a paste, and a typed Enter is still
// the 13 glyph typed in place.
TEST(PasteInTextEditing, TypedKeysAroundAPasteKeepTheirMeaning) {
  WorkDir dir;
  Screen doc = pattern(6);
  Result r = run_on(doc, Script().click(10, 5).text("x").paste("ab\r\ncd").key(kEnter).key(kBackspace).text("y"));
  EXPECT_TRUE(r.script_exhausted);
  // The Enter typed its 13 after "cd"; Backspace blanked it, y took its place.
  EXPECT_EQ(document(), typed_over(doc, along({10, 5}, "xab") + along({11, 6}, "cdy")));
  // And a typed Esc still asks.
  run_on(doc, Script().paste("q").key(kEsc));
  EXPECT_TRUE(quit_question_open());
}

// In box and drawing mode the command characters from a paste do nothing:
// the mode, the blink bit, the colours and the document stay.
TEST(PasteInBoxAndDrawingMode, ChangesNothing) {
  struct Case {
    const char* name;
    char mode_key;
    bool box;
  };
  const Case cases[] = {{"box mode", 'b', true}, {"drawing mode", 'd', false}};
  const std::string commands = "\u263B\u2666\u2642\u00B6\u2190y\u2665\u2190n";
  for (Arrival arrival : {Arrival::AtOnce, Arrival::KeyByKey}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (arrival == Arrival::AtOnce ? ", at once" : ", key by key"));
      WorkDir dir;
      Screen doc = pattern(7);
      Result r = run_on(doc, Script().ctrl_key(c.mode_key).paste(commands, arrival));
      EXPECT_TRUE(r.script_exhausted) << "still running";
      EXPECT_EQ(quit_requested, 0);
      EXPECT_EQ(document(), doc) << "no window, nothing typed";
      EXPECT_EQ(current_foreground, 7);
      EXPECT_EQ(current_background, 1);
      EXPECT_FALSE(pc::video.cursor_visible) << "not in text editing";

      // Still the same mode: a drag from (5, 5) to (8, 7) fills the box in
      // box mode, and paints only the line between its ends in drawing
      // mode, which leaves the box's corner (8, 5).
      Script s = Script().ctrl_key(c.mode_key).paste(commands, arrival);
      s.together().move(5, 5).press(0).apart().move(8, 7).release(0);
      run_on(doc, s);
      Screen now = document();
      EXPECT_EQ(attr_of(now, 5, 5), 0x17);
      EXPECT_EQ(attr_of(now, 8, 7), 0x17);
      if (c.box) {
        EXPECT_EQ(attr_of(now, 8, 5), 0x17);
      } else {
        EXPECT_EQ(attr_of(now, 8, 5), attr_of(doc, 8, 5));
      }
    }
  }
}

// During a box drag, pasted Ctrl-C and Esc characters neither step the
// background nor cancel the box.
TEST(PasteInBoxAndDrawingMode, APasteDuringABoxDragIsDropped) {
  WorkDir dir;
  Screen doc = pattern(8);
  Script s = Script().ctrl_key('b');
  s.together().move(5, 5).press(0).apart().move(8, 7).paste("\u2665\u2190").move(9, 8).release(0);
  run_on(doc, s);
  EXPECT_EQ(current_background, 1);
  Screen now = document();
  for (int row = 5; row <= 8; ++row) {
    for (int col = 5; col <= 9; ++col) {
      EXPECT_EQ(ch_of(now, col, row), ' ') << col << ", " << row;
      EXPECT_EQ(attr_of(now, col, row), 0x17) << col << ", " << row;
    }
  }
}

// The load and save windows: a paste as the first key starts a new name,
// whatever its first character; in the field its control characters go.
TEST(PasteInFileDialogs, StartsANewNameAndItsControlCharactersAreDropped) {
  struct Case {
    const char* name;
    Script keys;
    std::string field;
  };
  const Case cases[] = {
      {"a name", Script().paste("new.bin"), "new.bin"},
      {"Enter first", Script().paste("\rnew.bin"), "new.bin"},
      {"Esc's glyph first", Script().paste("\u2190new.bin"), "new.bin"},
      {"Backspace's glyph first", Script().paste("\u25D8new.bin"), "new.bin"},
      {"only a line break", Script().paste("\r\n"), ""},
      {"controls inside", Script().paste("n\u2190e\u25D8w\t.\r\nbin"), "new.bin"},
      {"key by key", Script().paste("\u2190new\r.bin", Arrival::KeyByKey), "new.bin"},
      {"after a typed first key", Script().text("n").paste("\u25D8ew.\u2190bin\r"), "new.bin"},
      {"glyphs above 31 are kept", Script().paste("\u00E9\u2302"), "\x82\x7F"},
  };
  for (uint16_t dialog : {kF2, kF3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (dialog == kF2 ? "save, " : "load, ") << c.name);
      WorkDir dir;
      Screen doc = pattern(9);
      Result r = run_on(doc, then(Script().key(dialog), c.keys));
      EXPECT_TRUE(r.script_exhausted);
      EXPECT_EQ(text_at(34, 9, 15), dialog == kF2 ? "\xC4 Save a file \xC4" : "\xC4 Load a file \xC4")
          << "the window stays open";
      EXPECT_EQ(row_text(11, 31, 64), c.field + std::string(34 - c.field.size(), ' '));
      EXPECT_EQ(cursor(), (Place{31 + static_cast<int>(c.field.size()), 11}));
      EXPECT_EQ(read_file("doc.bin"), doc) << "nothing saved";
    }
  }
}

// The pasted name is the one a typed Enter then saves under.
TEST(PasteInFileDialogs, ATypedEnterSavesUnderThePastedName) {
  WorkDir dir;
  Screen doc = pattern(10);
  run_on(doc, Script().key(kF2).paste("\u2190new.bin\r\n").key(kEnter));
  EXPECT_EQ(dir.names(), (std::set<std::string>{"doc.bin", "new.bin"}));
  EXPECT_EQ(read_file("new.bin"), doc);
  EXPECT_EQ(document(), doc);
}

// A window that waits for any key closes once for a whole paste, and none
// of the paste is left for what comes next; a typed key, or the next paste,
// then acts as always.
TEST(PasteInWindows, AWholePasteClosesAWindowOnce) {
  struct Case {
    const char* name;
    Script opening;
    bool text_editing;  // where the window returns to
  };
  Script error_window = Script().key(kF3).text("nope.bin").key(kEnter);
  const Case cases[] = {
      {"help from text editing", Script().key(kF1), true},
      {"help from box mode", Script().ctrl_key('b').key(kF1), false},
      {"help from drawing mode", Script().ctrl_key('d').key(kF1), false},
      {"error window", error_window, true},
      {"foreground picker", Script().ctrl_key('c'), true},
      {"background picker", Script().ctrl_key('b').ctrl_key('c'), false},
  };
  const std::string pasted = "\u2665\u2190y\u263Bab\r\ncd\u00B6";
  for (Arrival arrival : {Arrival::AtOnce, Arrival::KeyByKey}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (arrival == Arrival::AtOnce ? ", at once" : ", key by key"));
      WorkDir dir;
      Screen doc = pattern(11);
      Result r = run_on(doc, then(c.opening, Script().paste(pasted, arrival)));
      EXPECT_TRUE(r.script_exhausted);
      EXPECT_EQ(quit_requested, 0);
      EXPECT_EQ(document(), doc) << "the window closed, nothing typed";
      EXPECT_EQ(current_foreground, 7);
      EXPECT_EQ(current_background, 1);
      EXPECT_FALSE(pc::key_available()) << "none of the paste left over";
      EXPECT_EQ(pc::video.cursor_visible, c.text_editing);

      if (!c.text_editing) continue;
      // Afterwards a typed key and a second paste are typed as ever.
      run_on(doc, then(c.opening, Script().paste(pasted, arrival).text("z").paste("\u2190")));
      EXPECT_EQ(document(), typed_over(doc, along({1, 1}, "z\x1B")));
      run_on(doc, then(c.opening, Script().paste(pasted, arrival).paste("\u2190")));
      EXPECT_EQ(document(), typed_over(doc, along({1, 1}, "\x1B")));
    }
  }
}

TEST(PasteInWindows, AWholePasteClosesTheBannerOnce) {
  for (Arrival arrival : {Arrival::AtOnce, Arrival::KeyByKey}) {
    SCOPED_TRACE(arrival == Arrival::AtOnce ? "at once" : "key by key");
    WorkDir dir;
    Screen doc = pattern(12);
    write_file("doc.bin", doc);
    Options o;
    o.answer_banner = false;
    Result r = run({"doc.bin"}, Script().paste("hello\r\n\u2190y", arrival), o);
    EXPECT_TRUE(r.script_exhausted);
    EXPECT_EQ(quit_requested, 0);
    EXPECT_EQ(document(), doc);
    EXPECT_EQ(cursor(), (Place{1, 1}));
    EXPECT_TRUE(pc::video.cursor_visible) << "in text editing";

    run({"doc.bin"}, Script().paste("hello\r\n\u2190y", arrival).text("z"), o);
    EXPECT_EQ(document(), typed_over(doc, along({1, 1}, "z")));
  }
}

// The scripted host hands a paste over as the terminal does: each character
// a pasted key word, the first marked as the start.
TEST(ScriptedPaste, GivesPastedKeyWords) {
  struct Case {
    const char* name;
    Script script;
    std::vector<uint16_t> words;
    size_t groups;
  };
  const Case cases[] = {
      {"UTF-8", Script().paste("a\u2190\u00E9\r\nB\t\x01\u20AC"), {0x1E61, 0x001B, 0x0082, kEnter, 0x3042, kTab}, 1},
      {"line ends", Script().paste("\r\r\n\n"), {kEnter, kEnter, kEnter}, 1},
      {"CP437 bytes", Script().paste_cp437("a\x1B\r\x82\x09"), {0x1E61, 0x001B, 0x000D, 0x0082, 0x0009}, 1},
      {"key by key", Script().paste("ab", Arrival::KeyByKey), {0x1E61, 0x3062}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.script.groups.size(), c.groups);
    std::vector<uint16_t> words;
    size_t i = 0;
    for (const auto& group : c.script.groups) {
      for (const Input& in : group) {
        EXPECT_EQ(in.kind, Input::Kind::Key);
        EXPECT_EQ(in.shift, 0);
        EXPECT_EQ(in.paste, i == 0 ? pc::kPasted | pc::kPasteStart : pc::kPasted) << i;
        words.push_back(in.word);
        ++i;
      }
    }
    EXPECT_EQ(words, c.words);
  }
}
