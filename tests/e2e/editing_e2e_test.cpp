// Text editing at a real terminal: typing, the movement keys, erasing,
// blink, the clipboard, loading and saving, characters beyond ASCII and a
// large bracketed paste.
#include <gtest/gtest.h>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Each cell of the first row on its own background, so that typing shows
// it keeps the cell's background; the rest a light shade, yellow on blue.
Picture striped_picture() {
  Picture p(0xB0, 0x1E);
  for (int col = 0; col < Picture::kCols; ++col) p.set(col, 0, 0xB1, static_cast<uint8_t>(((col % 8) << 4) | 0x0E));
  p.set(40, 12, 0xDB, 0x4C);
  return p;
}

TEST(Editing, TypeQuitRefusedSaveUnderANewNameFailedLoadAndQuit) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(striped_picture()));
  Pos at{0, 0};
  at = e.type(at, "Hello");
  ASSERT_TRUE(e.shows_doc());
  // Light grey, each letter on the background of the cell it was typed over.
  for (int col = 0; col < 5; ++col) {
    EXPECT_EQ(e.t.cell(col, 0).shown_fg().rgb, Rgb::hex(0xAAAAAA)) << col;
    EXPECT_EQ(e.t.cell(col, 0).shown_bg().rgb, pc_colour(col)) << col;
  }
  EXPECT_TRUE(e.cursor_at({5, 0}));

  // Esc, then n: the question goes and nothing else changes.
  e.t.send(key::Esc);
  ASSERT_TRUE(e.t.wait_shown("Do you want to quit?")) << e.t.screen_text();
  e.t.send("n");
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.cursor_at({5, 0}));

  // F2 and a new name: the document without the dialog, 4000 bytes.
  ASSERT_NO_FATAL_FAILURE(e.dialog(key::F2, "Save a file", "Greeting.bin"));
  ASSERT_TRUE(e.file_holds("Greeting.bin", e.doc.bytes()));
  EXPECT_EQ(fs::file_size(e.dir / "Greeting.bin"), 4000u);
  EXPECT_EQ(read_file(e.dir / "Greeting.bin").substr(0, 10), std::string("H\x07" "e\x17" "l\x27" "l\x37" "o\x47", 10));
  EXPECT_TRUE(e.shows_doc());
  EXPECT_EQ(read_file(e.dir / "pic.bin"), striped_picture().bytes());

  // F3 with a name that is not there: the error window, the name as typed.
  ASSERT_NO_FATAL_FAILURE(e.dialog(key::F3, "Load a file", "Missing.Bin"));
  const std::string message = "The file Missing.Bin could not be loaded!";
  ASSERT_TRUE(e.t.wait_shown(message)) << e.t.screen_text();
  EXPECT_EQ(e.t.find_text(message), std::optional<Pos>({18, 12})) << e.t.screen_text();
  EXPECT_EQ(cell_problem(e.t.cell(18, 12), 'T', 0x4F), "");
  EXPECT_TRUE(e.t.find_text(" Error! ")) << e.t.screen_text();
  e.t.send("k");
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.cursor_at({5, 0}));

  e.t.send(key::Esc);
  ASSERT_TRUE(e.t.wait_shown("Do you want to quit?")) << e.t.screen_text();
  e.t.send("y");
  EXPECT_EQ(e.t.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(given_back_problem(e.t), "");
  EXPECT_FALSE(fs::exists(e.dir / "Missing.Bin"));
  EXPECT_FALSE(fs::exists(e.dir / "GREETING.BIN"));
}

TEST(Editing, EachMovementKeyMovesTheCursorAndWrapsAtTheEdges) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(striped_picture()));
  ASSERT_TRUE(e.cursor_at({0, 0}));
  struct Step {
    std::string_view key;
    Pos want;
  };
  // Every position differs from the one before, so each wait sees its key.
  const Step steps[] = {
      {key::Right, {1, 0}},     {key::Down, {1, 1}},     {key::PageDown, {2, 2}}, {key::End, {1, 3}},
      {key::PageUp, {2, 2}},    {key::Home, {1, 1}},     {key::Left, {0, 1}},     {key::Up, {0, 0}},
      {key::Up, {0, 24}},       {key::Down, {0, 0}},     {key::Left, {79, 24}},   {key::Right, {0, 0}},
      {key::End, {79, 0}},      {key::PageUp, {0, 24}},  {key::End, {79, 0}},     {key::Home, {78, 24}},
      {key::PageDown, {79, 0}}, {key::PageDown, {0, 2}}, {key::Home, {79, 0}},
  };
  for (const Step& s : steps) {
    e.t.send(s.key);
    ASSERT_TRUE(e.cursor_at(s.want)) << "after " << printable(s.key);
  }
  // Moving writes nothing.
  EXPECT_TRUE(e.shows_doc());
}

TEST(Editing, BackspaceEnterTabAndAClick) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(striped_picture()));
  Pos at{0, 0};
  at = e.type(at, "ab");
  ASSERT_TRUE(e.cursor_at({2, 0}));
  // Backspace blanks the cell before, in the typing colours, and stays there.
  e.t.send(key::Backspace);
  e.doc.set(1, 0, ' ', typed_attr(e.doc.attr(1, 0)));
  ASSERT_TRUE(e.cursor_at({1, 0}));
  // Enter and Tab type their own glyphs.
  e.t.send(key::Enter);
  e.t.send(key::Tab);
  e.doc.set(1, 0, 13, typed_attr(e.doc.attr(1, 0)));
  e.doc.set(2, 0, 9, typed_attr(e.doc.attr(2, 0)));
  ASSERT_TRUE(e.shows_doc());
  EXPECT_EQ(e.t.cell(1, 0).glyph(), U'\u266A');
  EXPECT_EQ(e.t.cell(2, 0).glyph(), U'\u25CB');
  EXPECT_TRUE(e.cursor_at({3, 0}));

  // A click moves the cursor and changes no cell.
  e.click({0, 2});
  EXPECT_TRUE(e.cursor_at({0, 2}));
  EXPECT_TRUE(e.shows_doc());
  // Backspace at a row's start blanks the end of the row above.
  e.t.send(key::Backspace);
  e.doc.set(79, 1, ' ', typed_attr(e.doc.attr(79, 1)));
  EXPECT_TRUE(e.cursor_at({79, 1}));
  at = {79, 1};
  at = e.type(at, "Z");
  EXPECT_TRUE(e.cursor_at({0, 2}));
  EXPECT_TRUE(e.shows_doc());
}

TEST(Editing, CtrlKMakesWhatIsTypedNextBlink) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(Picture(0xB0, 0x1E)));
  Pos at{0, 0};
  at = e.type(at, "a");
  e.t.send(key::ctrl('k'));
  at = e.type(at, "b", 0x87);
  e.t.send(key::ctrl('k'));
  at = e.type(at, "c");
  ASSERT_EQ(e.doc.attr(1, 0), 0x97);
  ASSERT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.cursor_at({3, 0}));
  // The middle letter goes through both phases; its neighbours stay.
  for (BlinkPhase phase : {BlinkPhase::Hidden, BlinkPhase::Glyph, BlinkPhase::Hidden}) {
    EXPECT_TRUE(e.t.wait_until([&] { return cell_problem(e.t.cell(1, 0), 'b', 0x97, phase).empty(); }, 1000ms))
        << cell_problem(e.t.cell(1, 0), 'b', 0x97, phase);
    EXPECT_EQ(cell_problem(e.t.cell(0, 0), 'a', 0x17), "");
    EXPECT_EQ(cell_problem(e.t.cell(2, 0), 'c', 0x17), "");
  }
}

TEST(Editing, AltCThenAltVBringsTheCopyBackAfterALoadAndAModeChange) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(striped_picture()));
  Picture other(0xDB, 0x2A);
  write_file(e.dir / "other.bin", other.bytes());
  Pos at{0, 0};
  at = e.type(at, "one");
  ASSERT_TRUE(e.shows_doc());
  e.t.send(key::alt('c'));
  Picture copied = e.doc;
  at = e.type(at, "two");
  ASSERT_TRUE(e.shows_doc());
  ASSERT_NO_FATAL_FAILURE(e.dialog(key::F3, "Load a file", "other.bin"));
  e.doc = other;
  ASSERT_TRUE(e.shows_doc());
  // Box mode and back: the clipboard lives on.
  e.t.send(key::ctrl('b'));
  e.t.send(key::ctrl('t'));
  e.t.send(key::alt('v'));
  e.doc = copied;
  EXPECT_TRUE(e.shows_doc());
  // Text editing began again at the top-left.
  EXPECT_TRUE(e.cursor_at({0, 0}));
}

TEST(Editing, AltVBeforeAnyCopyBlanksTheScreenToBlack) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(striped_picture()));
  e.t.send(key::alt('v'));
  e.doc = Picture(0, 0);
  ASSERT_TRUE(e.shows_doc());
  for (Pos p : {Pos{0, 0}, Pos{40, 12}, Pos{78, 24}}) {
    Cell c = e.t.cell(p.first, p.second);
    EXPECT_TRUE(c.blank()) << c;
    EXPECT_EQ(c.shown_bg().rgb, Rgb::hex(0x000000)) << c;
  }
  // Saved as it is shown: character 0 on attribute 0.
  e.t.send(key::F2);
  ASSERT_TRUE(e.t.wait_shown("Save a file")) << e.t.screen_text();
  e.t.send(key::Enter);
  EXPECT_TRUE(e.file_holds("pic.bin", std::string(4000, '\0')));
}

// F3 with a typed name loads that very file, and the name, case and all,
// becomes the current one.
TEST(Editing, F3LoadsATypedNameThatKeepsItsCase) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(striped_picture()));
  Picture other(0xC4, 0x5B);
  other.set(10, 10, 0x01, 0x4F);
  write_file(e.dir / "Other.BIN", other.bytes());
  write_file(e.dir / "other.bin", Picture(0xB2, 0x0C).bytes());
  ASSERT_NO_FATAL_FAILURE(e.dialog(key::F3, "Load a file", "Other.BIN"));
  e.doc = other;
  ASSERT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.cursor_at({0, 0}));
  Pos at{0, 0};
  at = e.type(at, "Q");
  ASSERT_TRUE(e.shows_doc());

  // The save window offers the loaded name as it was typed.
  e.t.send(key::F2);
  ASSERT_TRUE(e.t.wait_shown("Save a file")) << e.t.screen_text();
  EXPECT_EQ(e.t.find_text("Other.BIN"), std::optional<Pos>({30, 10})) << e.t.screen_text();
  e.t.send(key::Enter);
  EXPECT_TRUE(e.file_holds("Other.BIN", e.doc.bytes()));
  EXPECT_EQ(read_file(e.dir / "other.bin"), Picture(0xB2, 0x0C).bytes());
  EXPECT_EQ(read_file(e.dir / "pic.bin"), striped_picture().bytes());
  EXPECT_FALSE(fs::exists(e.dir / "OTHER.BIN"));
  EXPECT_TRUE(e.shows_doc());
}

TEST(Editing, AltSAndAltLSaveAndLoadLikeF2AndF3) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(striped_picture()));
  Pos at{0, 0};
  at = e.type(at, "kept");
  ASSERT_TRUE(e.shows_doc());
  ASSERT_NO_FATAL_FAILURE(e.dialog(key::alt('s'), "Save a file", "Kept.bin"));
  ASSERT_TRUE(e.file_holds("Kept.bin", e.doc.bytes()));
  Picture kept = e.doc;
  ASSERT_TRUE(e.shows_doc());
  at = e.type(at, "lost");
  ASSERT_TRUE(e.shows_doc());
  ASSERT_NO_FATAL_FAILURE(e.dialog(key::alt('l'), "Load a file", "Kept.bin"));
  e.doc = kept;
  EXPECT_TRUE(e.shows_doc());
}

TEST(Editing, CharactersBeyondAsciiShowTheirGlyphAndAreSavedAsTheirCp437Byte) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(Picture(0xB0, 0x1E)));
  struct Typed {
    const char* utf8;
    char32_t glyph;
    uint8_t byte;
  };
  const Typed typed[] = {{"\u00E9", U'\u00E9', 0x82},
                         {"\u2588", U'\u2588', 0xDB},
                         {"\u2591", U'\u2591', 0xB0},
                         {"\u2500", U'\u2500', 0xC4}};
  for (int i = 0; i < 4; ++i) {
    e.t.send(typed[i].utf8);
    e.doc.set(i, 0, typed[i].byte, 0x17);
  }
  ASSERT_TRUE(e.shows_doc());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(e.t.cell(i, 0).glyph(), typed[i].glyph) << i;
  EXPECT_TRUE(e.cursor_at({4, 0}));
  e.t.send(key::F2);
  ASSERT_TRUE(e.t.wait_shown("Save a file")) << e.t.screen_text();
  e.t.send(key::Enter);
  ASSERT_TRUE(e.file_holds("pic.bin", e.doc.bytes()));
  EXPECT_EQ(read_file(e.dir / "pic.bin").substr(0, 8), std::string("\x82\x17\xDB\x17\xB0\x17\xC4\x17", 8));
}

TEST(Editing, ABracketedPasteOf3000CharactersIsTypedInOrderWithNoneLost) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(Picture(0xB0, 0x1E)));
  // Printable ASCII in a pattern that never repeats within a row, and now
  // and then a character that comes as several bytes.
  struct Wide {
    const char* utf8;
    uint8_t byte;
  };
  const Wide wide[] = {{"\u2500", 0xC4}, {"\u2588", 0xDB}, {"\u00E9", 0x82}, {"\u2591", 0xB0}};
  std::string text;
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 3000; ++i) {
    if (i % 37 == 5) {
      const Wide& w = wide[(i / 37) % 4];
      text += w.utf8;
      bytes.push_back(w.byte);
    } else {
      char c = static_cast<char>('!' + (i * 7 + i / 80) % 94);
      text += c;
      bytes.push_back(static_cast<uint8_t>(c));
    }
  }
  // As typing them one after another would leave it: the last thousand
  // wrap from the bottom-right corner to the top-left and go over the first.
  for (size_t i = 0; i < bytes.size(); ++i)
    e.doc.set(static_cast<int>(i % 80), static_cast<int>(i % 2000 / 80), bytes[i], 0x17);
  e.t.send(key::paste(text));
  ASSERT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.cursor_at({1000 % 80, 1000 / 80}));
  e.t.send(key::F2);
  ASSERT_TRUE(e.t.wait_shown("Save a file")) << e.t.screen_text();
  e.t.send(key::Enter);
  EXPECT_TRUE(e.file_holds("pic.bin", e.doc.bytes()));
}

}  // namespace
}  // namespace e2e
