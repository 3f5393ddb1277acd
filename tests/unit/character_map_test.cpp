// The character map (F4, Alt-G): its window, its keys and clicks, and what
// a chosen glyph does in text editing and in box and drawing mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "modes/modes_state.h"
#include "mouse/mouse.h"
#include "pc/keyboard.h"
#include "screen/colours.h"
#include "screen/undo_history.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// The window: frame (22, 6)-(57, 18), 32 glyphs to a row from (24, 8),
// the code line on row 17.
constexpr int kGridLeft = 24, kGridTop = 8;
Place place_of(int code) { return {kGridLeft + code % 32, kGridTop + code / 32}; }


// The glyph shown highlighted, -1 when none or more than one is.
int highlighted(const Screen& s) {
  int found = -1;
  for (int code = 0; code < 256; ++code) {
    Place p = place_of(code);
    if (attr_of(s, p.col, p.row) != 0x70) continue;
    if (found >= 0) return -1;
    found = code;
  }
  return found;
}

std::string code_line(int code) {
  char line[40];
  std::snprintf(line, sizeof line, "Character %3d   hex %02X", code, code);
  return line;
}

bool map_open() { return text_at(33, 6, 15) == " Character Map "; }

struct Mode {
  const char* name;
  char ctrl;  // 0 for text editing
};
const Mode kModes[] = {{"text", 0}, {"box", 'b'}, {"drawing", 'd'}};

Script in_mode(const Mode& m) {
  Script s;
  if (m.ctrl) s.ctrl_key(m.ctrl);
  return s;
}

}  // namespace

TEST(CharacterMap, AFramedWindowOfAllTheGlyphs) {
  for (uint16_t key : {kF4, alt('g')}) {
    for (const Mode& m : kModes) {
      SCOPED_TRACE(m.name);
      WorkDir dir;
      Screen doc = pattern(1);
      run_on(doc, in_mode(m).key(key));
      Screen now = document();
      ASSERT_TRUE(map_open());
      EXPECT_EQ(ch_of(now, 22, 6), 0xDA);
      EXPECT_EQ(ch_of(now, 57, 6), 0xBF);
      EXPECT_EQ(ch_of(now, 22, 18), 0xC0);
      EXPECT_EQ(ch_of(now, 57, 18), 0xD9);
      for (int code = 0; code < 256; ++code) {
        Place p = place_of(code);
        ASSERT_EQ(ch_of(now, p.col, p.row), code) << code;
        ASSERT_EQ(attr_of(now, p.col, p.row), code == ' ' ? 0x70 : 31) << code;
      }
      EXPECT_EQ(highlighted(now), ' ') << "the blank at first";
      EXPECT_EQ(text_at(24, 17, 22), code_line(' '));
      // The shadow: two columns right, one row below; characters kept.
      for (int row = 7; row <= 19; ++row) {
        for (int col : {58, 59}) {
          EXPECT_EQ(attr_of(now, col, row), 7);
          EXPECT_EQ(ch_of(now, col, row), ch_of(doc, col, row));
        }
      }
      for (int col = 24; col <= 57; ++col) EXPECT_EQ(attr_of(now, col, 19), 7) << col;
      EXPECT_EQ(attr_of(now, 60, 10), attr_of(doc, 60, 10));
      EXPECT_FALSE(pc::video.cursor_visible) << "off while a window is open";
    }
  }
}

TEST(CharacterMap, TheKeysMoveTheHighlight) {
  struct KeyCase {
    const char* what;
    std::vector<uint16_t> keys;
    int code;
  } key_cases[] = {
      {"Right", {kRight}, 33},
      {"Left", {kLeft}, 31},
      {"Down", {kDown}, 64},
      {"Up", {kUp}, 0},
      {"Up from the top row wraps to the bottom", {kPgUp, kUp}, 7 * 32},
      {"Down from the bottom row wraps to the top", {kPgDn, kDown}, 0},
      {"Home: the row's start", {kRight, kRight, kHome}, 32},
      {"End: the row's end", {kEnd}, 63},
      {"PgUp: the column's top", {kRight, kDown, kPgUp}, 1},
      {"PgDn: the column's bottom", {kRight, kPgDn}, 7 * 32 + 1},
      {"Left from 0 goes to 255", {kPgUp, kLeft}, 255},
      {"Right at a row's end carries into the next", {kEnd, kRight}, 64},
      {"Right from 255 goes to 0", {kPgUp, kLeft, kRight}, 0},
      {"other keys are ignored",
       {key_for('x'), kTab, kBackspace, kF1, kF2, kF3, alt('g'), alt('z'), alt('p'), ctrl('c'), 0x0000, kInsert},
       32},
  };
  for (const KeyCase& c : key_cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Script s = Script().key(kF4);
    for (uint16_t k : c.keys) s.key(k);
    run_on(pattern(2), s);
    ASSERT_TRUE(map_open());
    Screen now = document();
    EXPECT_EQ(highlighted(now), c.code);
    EXPECT_EQ(text_at(24, 17, 22), code_line(c.code));
  }
}

// In text editing a glyph chosen is typed at the cursor as a typed
// character is: the typing attribute over the cell's, the cursor on.
TEST(CharacterMap, InTextEditingTheChosenGlyphIsTypedAtTheCursor) {
  struct ChooseCase {
    const char* what;
    Script choose;
    int code;
  } choose_cases[] = {
      {"Enter", Script().key(kDown).key(kDown).key(kDown).key(kRight).key(kRight).key(kEnter), 0x82},
      {"a click", Script().click(place_of(0xB2).col, place_of(0xB2).row), 0xB2},
      {"a right click", Script().click(place_of(0xDB).col, place_of(0xDB).row, 1), 0xDB},
      {"a click held to the grid's top-left", Script().click(1, 1), 0},
      {"a click held to the grid's bottom-right", Script().click(80, 25), 255},
      {"the blank, chosen as it opens", Script().key(kEnter), ' '},
  };
  for (const ChooseCase& c : choose_cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(3);
    // Blinking foreground: the typing rule keeps the cell's background.
    Script s = Script().click(40, 20).ctrl_key('k').key(kF4);
    run_on(doc, then(s, c.choose));
    Screen now = document();
    EXPECT_FALSE(map_open());
    EXPECT_EQ(ch_of(now, 40, 20), c.code);
    EXPECT_EQ(attr_of(now, 40, 20), ((attr_of(doc, 40, 20) & 0xF0) + 0x87) % 256);
    EXPECT_EQ(differences(now, doc), std::vector<Place>{(Place{40, 20})});
    EXPECT_EQ(cursor(), (Place{41, 20})) << "the click chose, it moved nothing";
    EXPECT_TRUE(pc::video.cursor_visible);
    EXPECT_EQ(undoable_steps(), 1);
    EXPECT_EQ(modes_state.brush_character, ' ') << "text editing types it, the brush stays";
  }
}

TEST(CharacterMap, EscAndF4CloseItWithoutAChoice) {
  for (const Mode& m : kModes) {
    for (uint16_t close : {kEsc, kF4}) {
      SCOPED_TRACE(testing::Message() << m.name << " " << close);
      WorkDir dir;
      Screen doc = pattern(4);
      Script s = in_mode(m).click(30, 3).key(kF4).key(kDown).key(kRight).key(close);
      run_on(doc, s);
      EXPECT_FALSE(map_open());
      EXPECT_EQ(document(), doc) << "the screen back exactly";
      EXPECT_EQ(modes_state.brush_character, ' ');
      EXPECT_EQ(undoable_steps(), 0);
      EXPECT_EQ(pc::video.cursor_visible, m.ctrl == 0);
      // The highlight stays where it was chosen last: at the blank.
      run_on(doc, then(s, Script().key(kF4)));
      EXPECT_EQ(highlighted(document()), ' ');
    }
  }
}

// In box and drawing mode the glyph becomes the brush; the click that
// chose it starts no box or stroke, even held down.
TEST(CharacterMap, InBoxAndDrawingModeTheChosenGlyphIsTheBrush) {
  for (const Mode& m : {kModes[1], kModes[2]}) {
    SCOPED_TRACE(m.name);
    WorkDir dir;
    Screen doc = pattern(5);
    Place p = place_of(0xB1);
    Script held = in_mode(m).key(kF4);
    held.together().move(p.col, p.row).press(0).apart().move(p.col + 3, p.row + 2).release(0);
    run_on(doc, held);
    EXPECT_FALSE(map_open());
    EXPECT_EQ(document(), doc);
    EXPECT_EQ(modes_state.brush_character, 0xB1);
    EXPECT_EQ(undoable_steps(), 0);

    run_on(doc, in_mode(m).key(alt('g')).key(kEnd).key(kEnter));
    EXPECT_EQ(modes_state.brush_character, 63);
    EXPECT_EQ(document(), doc);
  }
}

TEST(CharacterMap, TheHighlightOpensOnTheGlyphChosenLast) {
  WorkDir dir;
  Place p = place_of(0xB2);
  // Chosen in text editing, opened again in drawing mode and after a run
  // of the map that was closed with Esc.
  Script s = Script().key(kF4).click(p.col, p.row).ctrl_key('d').key(alt('g')).key(kEsc).key(kF4);
  run_on(pattern(6), s);
  EXPECT_EQ(highlighted(document()), 0xB2);
  EXPECT_EQ(text_at(24, 17, 22), code_line(0xB2));
  // A new run starts at the blank.
  run_on(pattern(6), Script().key(kF4));
  EXPECT_EQ(highlighted(document()), ' ');
}

TEST(CharacterMap, ThePointerIsHeldToTheGridAndFreedAfter) {
  WorkDir dir;
  Screen doc = pattern(7);
  int col = 0, row = 0;
  run_on(doc, Script().move(2, 2).key(kF4).move(70, 24));
  mouse_cell(col, row);
  EXPECT_EQ((Place{col, row}), place_of(255));
  run_on(doc, Script().key(kF4).move(2, 2));
  mouse_cell(col, row);
  EXPECT_EQ((Place{col, row}), place_of(0));
  run_on(doc, Script().key(kF4).key(kEsc).move(2, 2));
  mouse_cell(col, row);
  EXPECT_EQ((Place{col, row}), (Place{2, 2}));
}

// The map reads whole key words: the second code of an extended key that a
// drag read as characters is neither taken by it nor lost.
TEST(CharacterMap, ACodeLeftWaitingIsNeitherTakenNorLost) {
  WorkDir dir;
  Screen doc = pattern(8);
  Script s = Script().ctrl_key('b');
  // F1 during a box drag: its 0 is read and dropped, 0x3B (';') waits.
  s.together().move(10, 10).press(0).apart().key(kF1).release(0);
  s.key(kF4).key(kRight).key(kEnter);
  // The load window's first character, once a key comes, is the one that
  // waited.
  run_on(doc, then(s, Script().key(kF3).text("k")));
  EXPECT_EQ(modes_state.brush_character, 33);
  EXPECT_EQ(text_at(31, 11, 2), ";k");
}

TEST(CharacterMap, APasteInTheMapDoesNothing) {
  WorkDir dir;
  run_on(pattern(9), Script().key(kF4).paste("a\nb").key(kRight));
  ASSERT_TRUE(map_open()) << "a pasted line break is no Enter";
  EXPECT_EQ(highlighted(document()), 33);
}

TEST(CharacterMap, GlyphsThatLookAlikeAreToldApartByTheCodeLine) {
  for (int code : {0, 32, 255}) {
    WorkDir dir;
    Script s = Script().key(kF4);
    if (code == 0) s.key(kPgUp);
    if (code == 255) s.key(kPgUp).key(kLeft);
    run_on(pattern(10), s);
    EXPECT_EQ(text_at(24, 17, 22), code_line(code));
  }
}

// While the map is up the document is the screen under it: a hang-up then
// copies that, not the window.
TEST(CharacterMap, AHangUpWhileItIsOpenCopiesTheDocumentUnderIt) {
  WorkDir dir;
  Screen doc = pattern(11);
  Script s = Script().click(5, 5).text("q");
  run_on(doc, s);
  Screen typed = document();
  Result r = run_on(doc, s.key(kF4).key(kDown).hang_up(143));
  EXPECT_EQ(r.status, 143);
  EXPECT_EQ(read_file("doc.bin.save"), typed);
}
