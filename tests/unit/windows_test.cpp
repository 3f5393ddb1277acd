/*
 * Runs the editor on scripted keys and mouse presses and then reads the screen cell by cell to
 * check its windows: borders, shadows, titles, wording, colours, and what is left once they close.
 * Most tests run a Script over a patterned document and look at the state when the input is used
 * up, so a window still waiting at that moment is the one examined. The screen, cursor and flags
 * are global to the program, which is why they are read after the run, and why a second run in the
 * same test replaces what the first one left. The title test is the exception: it starts the
 * editor only to have a screen and then calls open_window itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/mode_loop.h"
#include "app/start_up.h"
#include "console/console.h"
#include "mouse/mouse.h"
#include "screen/document_cover.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"
#include "ui/windows.h"

using namespace script;
using namespace editing;

namespace {

// The cells of a frame drawn on (l, t)-(r, b) in this attribute, title aside.
void expect_frame(const Screen& s, int l, int t, int r, int b, uint8_t attr) {
  // Single-line box characters of the PC set: the four corners, then 0xC4 along the bottom and
  // 0xB3 down both sides. The top row is checked for its corners and colour only, as a title may
  // interrupt the line there.
  EXPECT_EQ(ch_of(s, l, t), 0xDA);
  EXPECT_EQ(ch_of(s, r, t), 0xBF);
  EXPECT_EQ(ch_of(s, l, b), 0xC0);
  EXPECT_EQ(ch_of(s, r, b), 0xD9);
  for (int col = l + 1; col < r; ++col) EXPECT_EQ(ch_of(s, col, b), 0xC4) << col;
  for (int row = t + 1; row < b; ++row) {
    EXPECT_EQ(ch_of(s, l, row), 0xB3) << row;
    EXPECT_EQ(ch_of(s, r, row), 0xB3) << row;
  }
  for (int col = l; col <= r; ++col) {
    EXPECT_EQ(attr_of(s, col, t), attr) << col;
    EXPECT_EQ(attr_of(s, col, b), attr) << col;
  }
}

// The shadow of a window on (l, t)-(r, b): two columns on the right and a
// row below, characters kept, attribute 7; everything around it untouched.
void expect_shadow(const Screen& now, const Screen& doc, int l, int t, int r, int b) {
  // For the quit question on (25, 11)-(52, 17) this covers columns 53 and 54 in rows 12 to 18. The
  // shadow starts one row below the window's top edge.
  for (int row = t + 1; row <= b + 1; ++row) {
    for (int col : {r + 1, r + 2}) {
      EXPECT_EQ(ch_of(now, col, row), ch_of(doc, col, row)) << col << ", " << row;
      EXPECT_EQ(attr_of(now, col, row), 7) << col << ", " << row;
    }
  }
  // The bottom strip starts two columns in from the left edge: columns 27 to 54 of row 18 for the
  // quit question. It meets the right-hand strip in the corner.
  for (int col = l + 2; col <= r + 2; ++col) {
    EXPECT_EQ(ch_of(now, col, b + 1), ch_of(doc, col, b + 1)) << col;
    EXPECT_EQ(attr_of(now, col, b + 1), 7) << col;
  }
  // Just outside: the row above the shadow's columns, the column after
  // them, the row below and the two cells left of the bottom shadow.
  std::vector<Place> outside = {{r + 1, t}, {r + 2, t}, {l, b + 1}, {l + 1, b + 1}};
  // The column just past the shadow and the row just below it, in the same example column 55 and
  // row 19. A shadow one cell too wide or too low fails here.
  for (int row = t; row <= b + 2; ++row) outside.push_back({r + 3, row});
  for (int col = l; col <= r + 3; ++col) outside.push_back({col, b + 2});
  for (const Place& p : outside) {
    EXPECT_EQ(ch_of(now, p.col, p.row), ch_of(doc, p.col, p.row)) << p;
    EXPECT_EQ(attr_of(now, p.col, p.row), attr_of(doc, p.col, p.row)) << p;
  }
}

// With the words around it the sentence comes to 9 + 33 + 21 = 63 characters, too many for one row
// of the error window.
const char* const kLongName = "abcdefghijklmnopqrstuvwxyz0123456";  // 33

}  // namespace

TEST(Windows, QuitQuestionWindow) {
  WorkDir dir;
  Screen doc = pattern(1);
  // Esc opens the question and the script ends there, so the window is still up when the screen is
  // read.
  run_on(doc, Script().key(kEsc));
  Screen now = document();
  expect_frame(now, 25, 11, 52, 17, 31);
  for (int col = 26; col <= 51; ++col) EXPECT_EQ(ch_of(now, col, 11), 0xC4) << "no gap for an empty plain title";
  expect_shadow(now, doc, 25, 11, 52, 17);
  // Columns 26 to 51 are the 26 cells inside the frame, so the trailing blanks are part of the
  // check.
  EXPECT_EQ(row_text(12, 26, 51), "    Do you want to quit?  ");
  EXPECT_EQ(row_text(15, 26, 51), "         y or n           ");
  for (int row = 12; row <= 16; ++row) {
    for (int col = 26; col <= 51; ++col) EXPECT_EQ(attr_of(now, col, row), 31) << col << ", " << row;
  }
  EXPECT_TRUE(pc::video.cursor_visible);
  // The prompt starts at column 26 with nine blanks and six characters, so column 41 is the cell
  // right after the n.
  EXPECT_EQ(cursor(), (Place{41, 15}));
}

// The expected starts fit (left + right) / 2 - length / 2 in whole numbers, with the length taken
// without padding. For "100%s" on 5 to 60 that is 32 - 2 = 30. A padded title therefore starts at
// the same cell as a plain one, its leading blank included.
TEST(Windows, TitleStandsCentredPaddedOrPlain) {
  struct Case {
    bool plain;
    const char* title;
    int left, right;
    int x;  // first cell written
  } cases[] = {
      {false, "Abc", 10, 40, 24},   {true, "Abc", 10, 40, 24},   {false, "Ab", 10, 40, 24},
      {true, "Ab", 10, 40, 24},     {false, "100%s", 5, 60, 30}, {true, "100%s", 5, 60, 30},
      {false, "", 20, 30, 25},      {true, "", 20, 30, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.title << "\" plain " << c.plain);
    run({}, Script());  // the editor waiting, pointer on the top-left cell
    mouse_hide();
    // open_window uses the flag up and clears it, so it has to be set again before each window.
    plain_title = c.plain;
    open_window(c.left, 4, c.right, 9, 0x1F, c.title);
    EXPECT_FALSE(plain_title) << "one window only";
    // An empty padded title still writes its two blanks and so leaves a gap in the border; an
    // empty plain one leaves the line whole.
    std::string written = c.plain ? std::string(c.title) : " " + std::string(c.title) + " ";
    std::string border = row_text(4, c.left + 1, c.right - 1);
    // Start from an unbroken line as wide as the inside, 29 cells for 10 to 40, then lay the title
    // over it. Its offset counts from the first inside column: 24 - 10 - 1 = 13.
    std::string expected(static_cast<size_t>(c.right - c.left - 1), '\xC4');
    expected.replace(static_cast<size_t>(c.x - c.left - 1), written.size(), written);
    EXPECT_EQ(border, expected);
    for (int col = c.left; col <= c.right; ++col) EXPECT_EQ(attr_at(col, 4), 0x1F);
    // The inside is the text window, cursor on its top-left cell.
    EXPECT_EQ(cursor(), (Place{c.left + 1, 5}));
    EXPECT_EQ(window_right(), c.right - 1);
    // open_window left the text window narrowed to its inside; the full screen is put back before
    // the next pass.
    set_window(1, 1, 80, 25);
  }
}

TEST(Windows, RightPressShadesTheBodyOfTheNextWindowOnly) {
  WorkDir dir;
  Screen doc = pattern(2);
  // The press comes with the key, so text editing does not take it.
  run_on(doc, Script().together().move(70, 23).press(1).release(1).key(kF3).apart());
  Screen now = document();
  // The rows above and below the field show the document through the window: its characters stay
  // and only the attribute turns to 7, where a plain body has blanks in 31.
  for (int row : {10, 12}) {
    for (int col = 14; col <= 66; ++col) {
      ASSERT_EQ(ch_of(now, col, row), ch_of(doc, col, row)) << col << ", " << row;
      ASSERT_EQ(attr_of(now, col, row), 7) << col << ", " << row;
    }
  }
  expect_frame(now, 13, 9, 67, 13, 31);
  // Columns 31 to 64 are 34 cells: seven for the name and 27 blanks.
  EXPECT_EQ(row_text(11, 31, 64), "doc.bin" + std::string(27, ' ')) << "the field is filled afresh";

  // Esc closes the shaded window and the second F3 opens another with no new press, so this one
  // must have the ordinary blank body.
  run_on(doc, Script().together().move(70, 23).press(1).release(1).key(kF3).apart().key(kEsc).key(kF3));
  now = document();
  for (int col = 14; col <= 66; ++col) {
    EXPECT_EQ(ch_of(now, col, 10), ' ') << col;
    EXPECT_EQ(attr_of(now, col, 10), 31) << col;
  }
}

TEST(Windows, QuitQuestionIgnoresEverythingButLowerCaseYAndN) {
  struct Case {
    const char* what;
    Script input;
  } cases[] = {
      {"Y", Script().text("Y")},
      {"N", Script().text("N")},
      {"Enter", Script().key(kEnter)},
      {"Esc", Script().key(kEsc)},
      {"x", Script().text("x")},
      {"Up", Script().key(kUp)},
      {"left click", Script().click(30, 14)},
      {"right click", Script().click(3, 3, 1)},
  };
  // Collects the ignored inputs of all the cases behind a single Esc, for the run after the loop.
  Script all = Script().key(kEsc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(3);
    Script s = Script().key(kEsc);
    // Esc opens the question and the case's input follows it, so the fourth case sends Esc a
    // second time, as an answer.
    s.groups.insert(s.groups.end(), c.input.groups.begin(), c.input.groups.end());
    all.groups.insert(all.groups.end(), c.input.groups.begin(), c.input.groups.end());
    Result r = run_on(doc, s);
    // The script being used up, with the question still on the screen, shows that the input was
    // read and dropped and did not end the program.
    EXPECT_TRUE(r.script_exhausted);
    EXPECT_EQ(row_text(12, 26, 49), "    Do you want to quit?");
    EXPECT_EQ(attr_of(document(), 30, 12), 31);
    EXPECT_EQ(quit_requested, 0);
  }

  // A lower-case y after all of them ends the program, the DOS screen back.
  WorkDir dir;
  write_file("doc.bin", pattern(3));
  Options o;
  // A pattern other than the document's, so the screen given back at the end cannot be mistaken
  // for the document.
  o.starting_screen = pattern(4);
  Result r = run({"doc.bin"}, all.text("y"), o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(quit_requested, 1);
  EXPECT_TRUE(r.gave_back);
  EXPECT_EQ(screen_bytes(), *o.starting_screen);
}

TEST(Windows, NoPutsEveryCellBackAndLeavesClicksPending) {
  WorkDir dir;
  Screen doc = pattern(5);
  // The click first moves the text cursor to (44, 20), so the check below shows that the question,
  // which puts the cursor on its own prompt, returns it there.
  run_on(doc, Script().click(44, 20).key(kEsc).text("n"));
  EXPECT_EQ(document(), doc);
  EXPECT_EQ(cursor(), (Place{44, 20}));
  EXPECT_TRUE(pc::video.cursor_visible);

  // The question never asks the mouse; text editing takes the click after.
  run_on(doc, Script().key(kEsc).click(7, 3).text("n"));
  EXPECT_EQ(document(), doc);
  EXPECT_EQ(cursor(), (Place{7, 3}));
}

TEST(Windows, ErrorWindow) {
  WorkDir dir;
  Screen doc = pattern(6);
  // The test's directory holds no nope.bin, so Enter makes the load fail and the error window
  // opens.
  run_on(doc, Script().key(kF3).text("nope.bin").key(kEnter));
  Screen now = document();
  expect_frame(now, 15, 11, 69, 15, 78);
  EXPECT_EQ(row_text(11, 38, 47), "\xC4 Error! \xC4");
  // The inside is 53 cells: three blanks, the 38 characters of the sentence and 12 blanks.
  EXPECT_EQ(row_text(13, 16, 68), "   The file nope.bin could not be loaded!" + std::string(12, ' '));
  for (int col = 16; col <= 68; ++col) {
    EXPECT_EQ(attr_of(now, col, 12), 78) << col;
    EXPECT_EQ(attr_of(now, col, 14), 78) << col;
    // The sentence alone stands in 79, from column 19 for its 38 characters; the rest of the
    // inside keeps the window's 78.
    EXPECT_EQ(attr_of(now, col, 13), col >= 19 && col < 19 + 38 ? 79 : 78) << col;
  }
  // Over the load window, which shows above and to the left of it.
  EXPECT_EQ(row_text(9, 35, 47), " Load a file ");
  // The load window's left border is at column 13 and the error window starts at column 15, so
  // columns 13 and 14 still show the window beneath.
  EXPECT_EQ(ch_of(now, 13, 11), 0xB3);
  EXPECT_EQ(attr_of(now, 14, 11), 31);
  EXPECT_EQ(pointer_visible, 1);
  EXPECT_FALSE(pc::video.cursor_visible);
}

// Percent signs in a name must reach the screen as typed. If the name were used as a format
// string, %s or %n would read or write through arguments that were never passed. Capitals must
// stay as well.
TEST(Windows, ErrorMessageShowsNamesAsTheyAre) {
  struct Case {
    const char* name;
    const char* row13;  // columns 19 on
  } cases[] = {
      {"50%s.bin", "The file 50%s.bin could not be loaded!"},
      {"%d%n%%", "The file %d%n%% could not be loaded!"},
      {"MiXed.Bin", "The file MiXed.Bin could not be loaded!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    run_on(pattern(7), Script().key(kF3).text(c.name).key(kEnter));
    EXPECT_EQ(text_at(19, 13, std::strlen(c.row13)), c.row13);
  }
}

TEST(Windows, LongErrorMessageBreaksBetweenWordsOntoTheNextRow) {
  WorkDir dir;
  Screen doc = pattern(8);
  run_on(doc, Script().key(kF3).text(kLongName).key(kEnter));
  // 63 characters: what fits in the 50 columns from column 19, then the
  // rest from column 19 of the next row.
  EXPECT_EQ(row_text(12, 16, 68), std::string(53, ' '));
  // "The file ", the name and " could" take 9 + 33 + 6 = 48 columns; " not" would make 52, so the
  // break falls before it.
  EXPECT_EQ(row_text(13, 16, 68), "   The file abcdefghijklmnopqrstuvwxyz0123456 could  ");
  EXPECT_EQ(row_text(14, 16, 68), "   not be loaded!" + std::string(36, ' '));
  Screen now = document();
  for (int col = 16; col <= 68; ++col) {
    EXPECT_EQ(attr_of(now, col, 13), col >= 19 && col < 19 + 48 ? 79 : 78) << col;
    // The 14 characters of "not be loaded!" are highlighted on the second row, again from column
    // 19.
    EXPECT_EQ(attr_of(now, col, 14), col >= 19 && col < 19 + 14 ? 79 : 78) << col;
  }
}

// Names from the command line can be long: one that does not fit a row of
// the error window loses its middle, and the sentence reads whole on the
// rows it fits.
TEST(Windows, ANameTooLongForTheErrorWindowIsShortenedInTheMiddle) {
  // The two ends that survive shortening: 23 characters, three dots and 24 characters fill the
  // row's 50 exactly. A name of 50 stays whole and one of 51 is cut. In the folder case the 23 are
  // "pictures/" and the 14 letters after it.
  const std::string a23 = "abcdefghijklmnopqrstuvw", z24 = "0123456789ABCDEFGHIJ.bin";
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> rows;  // rows 12 to 14 from column 19
  } cases[] = {
      {"60 characters", a23 + std::string(13, '-') + z24, {"The file", a23 + "..." + z24, "could not be saved!"}},
      {"51 characters", a23 + "xyzz" + z24, {"The file", a23 + "..." + z24, "could not be saved!"}},
      {"50 characters, whole", a23 + "xyz" + z24, {"The file", a23 + "xyz" + z24, "could not be saved!"}},
      {"blanks in it", "my long picture of the hall.bin",
       {"", "The file my long picture of the hall.bin could not", "be saved!"}},
      {"a folder's name", "pictures/" + a23 + "-" + std::string(30, '=') + z24,
       {"The file", "pictures/abcdefghijklmn..." + z24, "could not be saved!"}},
  };
  // The name with blanks needs no shortening: its first row, up to "could not", is 9 + 31 + 10 =
  // 50 characters. Two rows of text leave row 12 empty, while three rows start there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    std::filesystem::create_directory("pictures");
    write_file(c.name, pattern(12));
    // The file can be read but not written, so it loads as the document and the save then fails,
    // which gives "saved" in the message.
    chmod(c.name.c_str(), 0444);
    run({c.name}, Script().text("x").key(kF2).key(kEnter));
    ASSERT_EQ(row_text(11, 38, 47), "\xC4 Error! \xC4");
    Screen now = document();
    for (int row = 12; row <= 14; ++row) {
      const std::string& text = c.rows[static_cast<size_t>(row - 12)];
      // Checked before the subtraction below, which is unsigned and would wrap to a huge count for
      // a text longer than 50.
      ASSERT_LE(text.size(), 50u);
      EXPECT_EQ(row_text(row, 16, 68), "   " + text + std::string(50 - text.size(), ' ')) << row;
      for (int col = 16; col <= 68; ++col) {
        EXPECT_EQ(attr_of(now, col, row), col >= 19 && col < 19 + static_cast<int>(text.size()) ? 79 : 78)
            << col << ", " << row;
      }
    }
    EXPECT_EQ(row_text(15, 16, 68), std::string(53, '\xC4')) << "the frame stays whole";
  }
}

TEST(Windows, ErrorWindowGoesAwayOnAKeyOrAPress) {
  struct Case {
    const char* what;
    Script dismiss;
  } cases[] = {
      {"key", Script().text("q")},
      {"left press", Script().click(50, 20)},
      {"right press", Script().click(50, 20, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(9);
    // The first click places the text cursor at (10, 4). The presses that dismiss the error are at
    // (50, 20), so a press that leaked through to text editing would show as a moved cursor.
    Script s = Script().click(10, 4).key(kF3).text("nope.bin").key(kEnter);
    s.groups.insert(s.groups.end(), c.dismiss.groups.begin(), c.dismiss.groups.end());
    Result r = run_on(doc, s);
    EXPECT_TRUE(r.script_exhausted);
    EXPECT_EQ(document(), doc);
    // The press ended the error window; text editing never saw it.
    EXPECT_EQ(cursor(), (Place{10, 4}));
    EXPECT_TRUE(pc::video.cursor_visible);
    // A failed load leaves the document's name as it was.
    EXPECT_EQ(std::string(file_name.name()), "doc.bin");
  }
}

// A key without a character is read in two steps, first a 0 and then its scan code. Up's scan code
// is 0x48, which is 'H' when taken as a character.
TEST(Windows, ExtendedKeyThatEndsTheErrorLeavesItsScanCodeForTheNextRead) {
  WorkDir dir;
  // Up gives the error window its 0; its 'H' becomes the next dialog's
  // first key, and the q typed then follows it into the field.
  run_on(pattern(10), Script().key(kF3).text("zz").key(kEnter).key(kUp).key(kF3).text("q").key(kEnter));
  std::string message = "The file Hq could not be loaded!";
  EXPECT_EQ(text_at(19, 13, message.size()), message);
}

TEST(Windows, EveryWayOutOfAWindowUncoversTheDocument) {
  struct Case {
    const char* what;
    Script keys;
  } cases[] = {
      {"banner", Script()},
      {"help, a key", Script().key(kF1).text("q")},
      {"help, a press", Script().key(kF1).click(50, 20)},
      {"quit question, n", Script().key(kEsc).text("n")},
      {"colour picker, a key", Script().ctrl_key('c').text("q")},
      {"colour picker, a swatch", Script().ctrl_key('c').click(16, 5)},
      {"background picker", Script().ctrl_key('b').ctrl_key('c').text("q")},
      {"load, Esc", Script().key(kF3).key(kEsc)},
      {"load, a name then Esc", Script().key(kF3).text("ab").key(kEsc)},
      {"load failed, the error dismissed", Script().key(kF3).text("zz").key(kEnter).text("q")},
      {"save, Esc", Script().key(kF2).key(kEsc)},
      {"save, Enter", Script().key(kF2).key(kEnter)},
      {"save, a typed name", Script().key(kF2).text("b.bin").key(kEnter)},
  };
  // Each script opens a window, or two in turn, and leaves by one route, the first being the
  // start-up banner. A cover left behind would make later copies of the document come from an old
  // buffer. The unchanged screen also shows that the key or press that closed a window was not
  // passed on to editing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(11);
    Result r = run_on(doc, c.keys);
    EXPECT_TRUE(r.script_exhausted) << "the editor waits again";
    EXPECT_EQ(document_cover_depth(), 0);
    EXPECT_EQ(document(), doc);
  }
}
