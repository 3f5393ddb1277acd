// The quit question answers only to a typed lower-case y or n, taken as a
// whole key word: extended keys whose scan code reads as a letter, the
// second half of one left waiting, and pasted text never answer it.
#include <gtest/gtest.h>

#include <string>

#include "app/mode_loop.h"
#include "pc/keyboard.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

constexpr uint16_t kAlt2 = 0x7900;   // its scan code is 'y'
constexpr uint16_t kAltF7 = 0x6E00;  // its scan code is 'n'
constexpr uint16_t kAltF1 = 0x6800;  // 'h'

bool quit_question_open() {
  return row_text(12, 26, 49) == "    Do you want to quit?" && row_text(15, 26, 40) == "         y or n";
}

// A box drag during which Alt-2 is pressed: the drag's read_char takes its
// 0 and leaves the 'y' waiting.
Script box_drag_with_alt_2() {
  Script s = Script().ctrl_key('b');
  s.together().move(5, 5).press(0).apart().key(kAlt2, pc::kAlt).release(0);
  return s;
}

}  // namespace

TEST(QuitAnswer, OnlyATypedYOrNAnswers) {
  struct Case {
    const char* name;
    Script before;  // up to the Esc that asks
    Script after;   // what must not answer
  };
  const Case cases[] = {
      {"Alt-2", Script(), Script().key(kAlt2, pc::kAlt)},
      {"Alt-F7", Script(), Script().key(kAltF7, pc::kAlt)},
      {"Alt-2 in box mode", Script().ctrl_key('b'), Script().key(kAlt2, pc::kAlt)},
      {"Alt-F7 in drawing mode", Script().ctrl_key('d'), Script().key(kAltF7, pc::kAlt)},
      {"Alt-F1 then Alt-2", Script(), Script().key(kAltF1, pc::kAlt).key(kAlt2, pc::kAlt)},
      {"a pasted y", Script(), Script().paste("y")},
      {"a pasted n", Script(), Script().paste("n")},
      {"a pasted y in box mode", Script().ctrl_key('b'), Script().paste("y")},
      {"a paste of many answers", Script(), Script().paste("yes\r\nno\r\ny")},
      {"a paste arriving key by key", Script(), Script().paste("yyny", Arrival::KeyByKey)},
      {"the second half of Alt-2 left by the picker", Script().ctrl_key('c').key(kAlt2, pc::kAlt), Script()},
      {"the second half of Alt-2 left by a box drag", box_drag_with_alt_2(), Script()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    Screen doc = pattern(20);
    // The document as the keys before the question leave it.
    run_on(doc, c.before);
    const Screen before = document();

    Result r = run_on(doc, then(then(c.before, Script().key(kEsc)), c.after));
    EXPECT_TRUE(r.script_exhausted) << "the program goes on";
    EXPECT_EQ(quit_requested, 0);
    EXPECT_TRUE(quit_question_open()) << "still asking";

    // A typed n then closes it, the document as it was.
    r = run_on(doc, then(then(then(c.before, Script().key(kEsc)), c.after), Script().text("n")));
    EXPECT_TRUE(r.script_exhausted);
    EXPECT_EQ(quit_requested, 0);
    EXPECT_FALSE(quit_question_open());
    EXPECT_EQ(document(), before);
    EXPECT_EQ(read_file("doc.bin"), doc);
  }
}

TEST(QuitAnswer, ATypedYStillQuits) {
  const Script ways[] = {
      Script().key(kEsc).key(kAlt2, pc::kAlt).paste("n").text("y"),
      Script().ctrl_key('c').key(kAlt2, pc::kAlt).key(kEsc).text("y"),
      Script().ctrl_key('b').key(kEsc).paste("n").text("y"),
  };
  for (const Script& s : ways) {
    WorkDir dir;
    Screen doc = pattern(21);
    Options o;
    o.starting_screen = pattern(22);
    write_file("doc.bin", doc);
    Result r = run({"doc.bin"}, s, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(quit_requested, 1);
    EXPECT_TRUE(r.gave_back);
    EXPECT_EQ(screen_bytes(), *o.starting_screen);
  }
}
