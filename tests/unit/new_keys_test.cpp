// The new keys (F4, Alt-G, Alt-Z, Alt-Y, Alt-P, and Alt-N, Alt-R, Alt-F,
// Alt-B that enter the shape modes) act only where the editing
// loops read a key; inside windows and drags they are keys like any other.
// The keys still without a command do nothing.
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

struct NewKey {
  const char* name;
  uint16_t word;
  uint8_t second() const { return static_cast<uint8_t>(word >> 8); }
};
const NewKey kNewKeys[] = {
    {"F4", kF4},        {"Alt-G", alt('g')}, {"Alt-Z", alt('z')}, {"Alt-Y", alt('y')}, {"Alt-P", alt('p')},
    {"Alt-N", alt('n')}, {"Alt-R", alt('r')}, {"Alt-F", alt('f')}, {"Alt-B", alt('b')},
    // The colour and glyph-set keys.
    {"Ctrl-Up", 0x8D00}, {"Ctrl-Down", 0x9100}, {"Ctrl-Left", 0x7300}, {"Ctrl-Right", 0x7400},
    {"Alt-1", 0x7800},   {"Alt-0", 0x8100},     {"Alt-minus", 0x8200}, {"Alt-equals", 0x8300},
};


// 'q' typed at (5, 5): what an Alt-Z that acted would take back.
Script prior() { return Script().click(5, 5).text("q"); }

bool map_open() { return text_at(33, 6, 15) == " Character Map "; }

// Nothing of the key's own command happened: no map, the 'q' still there,
// the colours and the brush as they were.
void expect_not_acted(const Screen& want) {
  EXPECT_FALSE(map_open());
  EXPECT_EQ(differences(document(), want), std::vector<Place>{});
  EXPECT_EQ(current_foreground, 7);
  EXPECT_EQ(current_background, 1);
  EXPECT_EQ(modes_state.brush_character, ' ');
}

// What waits for the next single-character read: the load window, given a
// key, shows it before that key.
std::string waiting(const Screen& doc, const Script& s) {
  run_on(doc, then(s, Script().key(kF3).text("k")));
  std::string field = text_at(31, 11, 3);
  return field.substr(0, field.find('k'));
}

}  // namespace

TEST(NewKeys, InHelpTheyCloseItAsAnyKeyDoes) {
  for (const NewKey& k : kNewKeys) {
    SCOPED_TRACE(k.name);
    WorkDir dir;
    Screen doc = pattern(1);
    run_on(doc, prior());
    Screen want = document();
    Script s = prior().key(kF1).key(k.word);
    run_on(doc, s);
    EXPECT_NE(text_at(34, 5, 15), " VELLUMIX Help ");
    expect_not_acted(want);
    EXPECT_EQ(waiting(doc, s), "") << "read whole";
  }
}

TEST(NewKeys, InAColourPickerOrTheErrorWindowTheirSecondCodeWaits) {
  struct Window {
    const char* what;
    Script open;
  } windows[] = {
      {"foreground picker", Script().ctrl_key('c')},
      {"background picker", Script().ctrl_key('b').ctrl_key('c')},
      {"error window", Script().key(kF3).text("zz").key(kEnter)},
  };
  for (const Window& w : windows) {
    for (const NewKey& k : kNewKeys) {
      SCOPED_TRACE(testing::Message() << w.what << " " << k.name);
      WorkDir dir;
      Screen doc = pattern(2);
      run_on(doc, prior());
      Screen want = document();
      Script s = then(prior(), w.open).key(k.word);
      run_on(doc, s);
      expect_not_acted(want);
      EXPECT_EQ(waiting(doc, s), std::string(1, k.second()));
    }
  }
}

TEST(NewKeys, TheQuitQuestionIgnoresThem) {
  for (const NewKey& k : kNewKeys) {
    SCOPED_TRACE(k.name);
    WorkDir dir;
    Screen doc = pattern(3);
    run_on(doc, prior());
    Screen want = document();
    Script s = prior().key(kEsc).key(k.word);
    run_on(doc, s);
    EXPECT_EQ(text_at(26, 12, 24), "    Do you want to quit?");
    run_on(doc, s.text("n"));
    expect_not_acted(want);
    EXPECT_EQ(undoable_steps(), 1) << "the 'q', closed by Esc";
  }
}

// Taken by a window, a key that enters a mode enters none: text editing
// goes on where it was.
TEST(NewKeys, AfterAWindowTookThemTextEditingGoesOn) {
  struct Window {
    const char* what;
    Script keys;
  };
  for (const NewKey& k : kNewKeys) {
    const Window windows[] = {
        {"help", Script().key(kF1).key(k.word)},
        {"quit question", Script().key(kEsc).key(k.word).text("n")},
    };
    for (const Window& w : windows) {
      SCOPED_TRACE(testing::Message() << w.what << " " << k.name);
      WorkDir dir;
      Screen doc = pattern(8);
      run_on(doc, then(then(prior(), w.keys), Script().text("#")));
      EXPECT_EQ(text_at(5, 5, 2), "q#");
    }
  }
}

TEST(NewKeys, TheLoadAndSaveWindowsTakeThemAsCharacters) {
  for (uint16_t window : {kF3, kF2}) {
    for (const NewKey& k : kNewKeys) {
      SCOPED_TRACE(testing::Message() << window << " " << k.name);
      WorkDir dir;
      Screen doc = pattern(4);
      // As the first key: the name starts empty and takes both codes.
      run_on(doc, Script().key(window).key(k.word));
      EXPECT_EQ(ch_of(document(), 31, 11), 0);
      EXPECT_EQ(ch_of(document(), 32, 11), k.second());
      // Later, as two stored characters.
      run_on(doc, Script().key(window).text("ab").key(k.word));
      EXPECT_EQ(text_at(31, 11, 2), "ab");
      EXPECT_EQ(ch_of(document(), 33, 11), 0);
      EXPECT_EQ(ch_of(document(), 34, 11), k.second());
      EXPECT_FALSE(map_open());
    }
  }
}

TEST(NewKeys, ABoxDragReadsAndDropsThem) {
  for (const NewKey& k : kNewKeys) {
    SCOPED_TRACE(k.name);
    WorkDir dir;
    Screen doc = pattern(5);
    Script s = prior().ctrl_key('b');
    s.together().move(10, 10).press(0).apart().move(14, 12).key(k.word).move(16, 13).release(0);
    run_on(doc, s);
    Screen want = doc;
    set_cell(want, 5, 5, 'q', static_cast<uint8_t>((attr_of(doc, 5, 5) & 0xF0) + 7));
    for (int row = 10; row <= 13; ++row) {
      for (int col = 10; col <= 16; ++col) set_cell(want, col, row, ' ', 0x17);
    }
    expect_not_acted(want);
    EXPECT_EQ(undoable_steps(), 2) << "the 'q' and the box";
  }
}

// Keys are not read during a stroke: they wait, and act in the mode loop
// once the button is up.
TEST(NewKeys, DuringAStrokeTheyWaitAndThenAct) {
  WorkDir dir;
  Screen doc = pattern(6);
  auto stroke_with = [](uint16_t key) {
    Script s;
    s.together().move(30, 10).press(0).apart().move(31, 10).key(key).move(32, 11).release(0);
    return s;
  };
  Script before = prior().ctrl_key('d');
  run_on(doc, before);
  Screen unstroked = document();
  run_on(doc, then(before, stroke_with(0x0000)));
  Screen stroked = document();
  ASSERT_NE(stroked, unstroked);

  run_on(doc, then(before, stroke_with(alt('z'))));
  EXPECT_EQ(document(), unstroked) << "Alt-Z undid the stroke";

  for (uint16_t map : {kF4, alt('g')}) {
    run_on(doc, then(before, stroke_with(map)));
    EXPECT_TRUE(map_open());
    run_on(doc, then(before, stroke_with(map)).key(kEsc));
    EXPECT_EQ(document(), stroked);
  }

  // Alt-Z undoes the 'q'; the stroke is a new change, so the Alt-Y after it
  // has nothing to redo.
  run_on(doc, then(prior().ctrl_key('d').key(alt('z')), stroke_with(alt('y'))));
  EXPECT_EQ(ch_of(document(), 5, 5), ch_of(doc, 5, 5));
  EXPECT_EQ(ch_of(document(), 32, 11), ' ');

  // Alt-P picks up where the pointer is when the mode loop reads it.
  Script s = prior().ctrl_key('d');
  s.together().move(30, 10).press(0).apart().key(alt('p')).together().release(0).move(50, 20).apart();
  run_on(doc, s);
  EXPECT_EQ(modes_state.brush_character, ch_of(doc, 50, 20));
  EXPECT_EQ(current_foreground, attr_of(doc, 50, 20) & 0x8F);
}

TEST(NewKeys, KeysWithoutACommandStillDoNothing) {
  std::vector<std::pair<std::string, uint16_t>> keys = {
      {"Insert", kInsert}, {"Delete", kDelete},   {"F5", 0x3F00},        {"F6", 0x4000},
      {"F7", 0x4100},      {"F8", 0x4200},        {"F9", 0x4300},        {"F10", 0x4400},
      {"F12", 0x8600},     {"Ctrl-Home", 0x7700}, {"Ctrl-End", 0x7500},  {"Ctrl-PgUp", 0x8400},
      {"Ctrl-PgDn", 0x7600},
  };
  for (char letter : std::string("aejkoquwx")) keys.push_back({std::string("Alt-") + letter, alt(letter)});
  for (const auto& [name, word] : keys) {
    SCOPED_TRACE(name);
    WorkDir dir;
    Screen doc = pattern(7);
    // Text editing: the cursor stays, the next character lands there, and
    // Alt-Z takes back both typing runs, not less.
    run_on(doc, prior().click(30, 10).key(word).text("#"));
    EXPECT_EQ(differences(document(), doc), (std::vector<Place>{{5, 5}, {30, 10}}));
    EXPECT_EQ(text_at(30, 10, 1), "#");
    run_on(doc, prior().click(30, 10).key(word).text("#").key(alt('z')).key(alt('z')));
    EXPECT_EQ(document(), doc);
    for (char mode : {'b', 'd'}) {
      run_on(doc, Script().ctrl_key(mode).key(word).key(word));
      EXPECT_EQ(document(), doc) << mode;
      EXPECT_FALSE(map_open());
      EXPECT_EQ(current_foreground, 7) << mode;
      EXPECT_EQ(current_background, 1) << mode;
      EXPECT_EQ(modes_state.brush_character, ' ') << mode;
    }
  }
}

TEST(NewKeys, TheUsageTextListsThem) {
  Options o;
  o.pointing_device = false;
  Result r = run({"--help"}, Script(), o);
  EXPECT_EQ(r.status, 0);
  for (const char* line : {"        F4 or ALT-G  character map", "        ALT-Z        undo\n",
                           "        ALT-Y        redo\n", "        ALT-P        pick up the colours",
                           "        ALT-N        line mode", "        ALT-R        frame mode",
                           "        ALT-F        fill mode", "        ALT-B        block mode"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  EXPECT_LT(r.out.find("ALT-B"), r.out.find("\nVELLUMIX v1.0 ")) << "before the version line";
}
