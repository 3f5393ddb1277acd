// The artist's kit at a real terminal: undo and redo over a whole session
// (a word, a box, a stroke, a paste, a load), the character map in text
// editing and in drawing mode, and a colour picked up from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

using Pos = std::pair<int, int>;  // 0-based (column, row)

const std::string kUndo = key::alt('z'), kRedo = key::alt('y');

// Every cell its own letter and colours, none blinking, no black on black.
Picture lettered(int seed) {
  Picture p;
  for (int row = 0; row < Picture::kRows; ++row) {
    for (int col = 0; col < Picture::kCols; ++col) {
      int i = row * Picture::kCols + col + seed;
      uint8_t fg = static_cast<uint8_t>(1 + i % 15), bg = static_cast<uint8_t>((i / 3 + seed) % 8);
      p.set(col, row, static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(bg << 4 | fg));
    }
  }
  return p;
}

// The character map's cell for a glyph: 32 to a row from screen column 24,
// row 8 (1-based).
Pos map_cell(int code) { return {23 + code % 32, 7 + code / 32}; }

uint8_t typed(uint8_t cell_attr, uint8_t foreground) { return static_cast<uint8_t>((cell_attr & 0xF0) + foreground); }

struct Editor {
  TempDir dir;
  PtyTerminal t;
  Picture doc;
  std::optional<Pos> pointer = Pos{79, 24};

  void open(const Picture& picture) {
    doc = picture;
    write_file(dir / "pic.bin", picture.bytes());
    t.start(editor({"pic.bin"}, dir.path()));
    ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
    ASSERT_EQ(close_banner(t, doc, *pointer), "") << t.screen_text();
  }

  ::testing::AssertionResult shows(const Picture& p) {
    if (t.wait_until([&] { return picture_problem(t, p, pointer).empty(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << picture_problem(t, p, pointer) << "\n" << t.screen_text();
  }

  void mouse(MouseAction action, Pos at) {
    t.send_mouse(MouseButton::Left, at.first, at.second, action);
    if (pointer) pointer = at;
  }
  void click(Pos at) {
    mouse(MouseAction::Press, at);
    mouse(MouseAction::Release, at);
  }
  // Text editing: a click moves the cursor; a key sent before it shows
  // would be read before the click.
  void click_cursor(Pos at) {
    click(at);
    ASSERT_TRUE(t.wait_until([&] { return t.cursor() == at && t.cursor_visible(); })) << "cursor not moved";
  }
  void hover(Pos at) {
    t.send_mouse(MouseButton::None, at.first, at.second, MouseAction::Motion);
    pointer = at;
  }
  void switch_mode(char letter) {
    t.send(key::ctrl(letter));
    ASSERT_TRUE(t.wait_until([&] { return !t.cursor_visible(); })) << "cursor still on after Ctrl-" << letter;
  }
  void open_map() {
    t.send(key::F4);
    ASSERT_TRUE(t.wait_shown("Character Map")) << t.screen_text();
  }
  // The name the save window shows as the current one; Esc closes it.
  ::testing::AssertionResult current_name(const std::string& name) {
    t.send(key::F2);
    bool shown = t.wait_shown("File to save:") && t.wait_until([&] {
      std::string row = t.row_text(10);
      return row.find(name + " ") != std::string::npos;
    });
    std::string screen = t.screen_text();
    t.send(key::Esc);
    if (!t.wait_until([&] { return !t.find_text("File to save:"); })) return ::testing::AssertionFailure() << "stays open";
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want " << name << "\n" << screen;
  }
};

TEST(ArtistKit, FiveUndosGiveBackTheSessionAndFiveRedosPutItAgain) {
  Editor e;
  Picture a = lettered(0), b = lettered(7);
  write_file(e.dir / "b.bin", b.bytes());
  ASSERT_NO_FATAL_FAILURE(e.open(a));
  std::vector<Picture> states{a};

  // A word at (2, 2).
  ASSERT_NO_FATAL_FAILURE(e.click_cursor({2, 2}));
  e.t.send("word");
  Picture p = a;
  for (int i = 0; i < 4; ++i) p.set(2 + i, 2, static_cast<uint8_t>("word"[i]), typed(a.attr(2 + i, 2), 0x07));
  ASSERT_TRUE(e.shows(p));
  states.push_back(p);

  // The colours of the cell at (30, 20), picked up.
  const uint8_t picked = a.attr(30, 20);
  ASSERT_NO_FATAL_FAILURE(e.click_cursor({30, 20}));
  e.t.send(key::alt('p'));

  // A box in the picked colours.
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('b'));
  e.mouse(MouseAction::Press, {10, 10});
  e.mouse(MouseAction::Motion, {20, 14});
  for (int row = 10; row <= 14; ++row)
    for (int col = 10; col <= 20; ++col) p.set(col, row, ' ', picked);
  ASSERT_TRUE(e.shows(p));
  e.mouse(MouseAction::Release, {20, 14});
  e.hover({21, 14});
  ASSERT_TRUE(e.shows(p));
  states.push_back(p);

  // A stroke of full blocks, chosen in the map.
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('d'));
  ASSERT_NO_FATAL_FAILURE(e.open_map());
  e.click(map_cell(0xDB));
  e.hover({60, 3});
  ASSERT_TRUE(e.shows(p));
  const Pos path[] = {{40, 5}, {41, 5}, {42, 6}};
  e.pointer = std::nullopt;
  e.mouse(MouseAction::Press, path[0]);
  for (Pos at : path) {
    e.mouse(MouseAction::Motion, at);
    p.set(at.first, at.second, 0xDB, picked);
    ASSERT_TRUE(e.shows(p));
  }
  e.mouse(MouseAction::Release, path[2]);
  e.pointer = path[2];
  e.hover({60, 3});
  ASSERT_TRUE(e.shows(p));
  states.push_back(p);

  // A paste in text editing, in the picked foreground.
  // Text editing first, or the mode loop would take the click first.
  e.t.send(key::ctrl('t'));
  ASSERT_TRUE(e.t.wait_until([&] { return e.t.cursor_visible() && e.t.cursor() == Pos{0, 0}; }));
  ASSERT_NO_FATAL_FAILURE(e.click_cursor({60, 20}));
  e.t.send(key::paste("pasted"));
  for (int i = 0; i < 6; ++i) p.set(60 + i, 20, static_cast<uint8_t>("pasted"[i]), typed(a.attr(60 + i, 20), picked & 0x0F));
  ASSERT_TRUE(e.shows(p));
  states.push_back(p);

  // A load.
  e.t.send(key::F3);
  ASSERT_TRUE(e.t.wait_shown("File to load:"));
  e.t.send("b.bin\r");
  ASSERT_TRUE(e.shows(b));
  states.push_back(b);
  ASSERT_TRUE(e.current_name("b.bin"));

  for (int k = 1; k <= 5; ++k) {
    e.t.send(kUndo);
    ASSERT_TRUE(e.shows(states[5 - k])) << "after " << k << " undos";
  }
  ASSERT_TRUE(e.current_name("pic.bin"));
  e.t.send(kUndo);
  e.t.take_output_for(100ms);
  EXPECT_TRUE(e.shows(a)) << "nothing more to undo";
  for (int k = 1; k <= 5; ++k) {
    e.t.send(kRedo);
    ASSERT_TRUE(e.shows(states[k])) << "after " << k << " redos";
  }
  ASSERT_TRUE(e.current_name("b.bin"));
  EXPECT_EQ(read_file(e.dir / "pic.bin"), a.bytes());
  EXPECT_EQ(read_file(e.dir / "b.bin"), b.bytes());
}

TEST(ArtistKit, F4InTextEditingThenAClickTypesTheGlyphAtTheCursor) {
  Editor e;
  Picture a = lettered(3);
  ASSERT_NO_FATAL_FAILURE(e.open(a));
  ASSERT_NO_FATAL_FAILURE(e.click_cursor({9, 4}));
  ASSERT_NO_FATAL_FAILURE(e.open_map());
  EXPECT_FALSE(e.t.cursor_visible());
  e.click(map_cell(0xB2));
  Picture p = a;
  p.set(9, 4, 0xB2, typed(a.attr(9, 4), 0x07));
  ASSERT_TRUE(e.shows(p));
  EXPECT_EQ(e.t.cell(9, 4).glyph(), U'\u2593');
  EXPECT_TRUE(e.t.wait_until([&] { return e.t.cursor() == Pos{10, 4} && e.t.cursor_visible(); }));
  // One step: Alt-Z takes it back, and the cursor stays.
  e.t.send(kUndo);
  ASSERT_TRUE(e.shows(a));
}

TEST(ArtistKit, InDrawingModeTheChosenBlockPaintsInTheCurrentColours) {
  Editor e;
  Picture a = lettered(5);
  ASSERT_NO_FATAL_FAILURE(e.open(a));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('d'));
  ASSERT_NO_FATAL_FAILURE(e.open_map());
  e.click(map_cell(0xDB));
  e.hover({30, 3});
  ASSERT_TRUE(e.shows(a)) << "the click that chose paints nothing";
  // The button held until the cell shows, as a hand is slower than a read.
  Picture p = a;
  p.set(40, 20, 0xDB, 0x17);
  e.pointer = std::nullopt;
  e.mouse(MouseAction::Press, {40, 20});
  ASSERT_TRUE(e.shows(p));
  e.mouse(MouseAction::Release, {40, 20});
  e.hover({30, 3});
  ASSERT_TRUE(e.shows(p));
  EXPECT_EQ(e.t.cell(40, 20).glyph(), U'\u2588');
  EXPECT_EQ(e.t.cell(40, 20).shown_fg().rgb, Rgb::hex(0xAAAAAA));
}

// The undo of a whole-screen paste reaches the terminal as one frame.
TEST(ArtistKit, TheUndoOfAWholeScreenPasteIsOneFrame) {
  Editor e;
  Picture a = lettered(9);
  ASSERT_NO_FATAL_FAILURE(e.open(a));
  e.t.send(key::alt('v'));
  ASSERT_TRUE(e.shows(Picture(0, 0)));
  e.t.take_output_for(100ms);
  size_t before = e.t.raw_output().size();
  e.t.send(kUndo);
  ASSERT_TRUE(e.shows(a));
  e.t.take_output_for(100ms);
  std::string answer = e.t.raw_output().substr(before);
  size_t frames = 0;
  for (size_t at = answer.find("\x1b[?2026h"); at != std::string::npos; at = answer.find("\x1b[?2026h", at + 1)) ++frames;
  EXPECT_EQ(frames, 1u) << printable(answer, 200);
}

}  // namespace
}  // namespace e2e
