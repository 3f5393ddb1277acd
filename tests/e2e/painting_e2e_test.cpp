// Painting with the mouse at a real terminal: free-hand strokes in drawing
// mode, rubber-band boxes, the colour pickers and going back to typing.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

// A light shade, yellow on red: paint in any colour stands out on it.
Picture shaded_picture() {
  Picture p(0xB0, 0x4E);
  p.set(0, 0, 'A', 0x2F);
  p.set(79, 24, 0xDB, 0x19);
  return p;
}

void fill(Picture& p, Pos a, Pos b, uint8_t attr) {
  for (int row = std::min(a.second, b.second); row <= std::max(a.second, b.second); ++row)
    for (int col = std::min(a.first, b.first); col <= std::max(a.first, b.first); ++col) p.set(col, row, ' ', attr);
}

// What is wrong with a picker's swatches: rows of four, 12 by 4 cells
// each, from column 16 and the row below the window's top (1-based), full
// blocks in colours 0 on in reading order. Two cells of each are looked at,
// away from the corner where the pointer may stand.
std::string swatch_problem(const PtyTerminal& t, int window_top, int colours) {
  for (int colour = 0; colour < colours; ++colour) {
    int col = 15 + 12 * (colour % 4), row = window_top + 4 * (colour / 4);
    for (Pos p : {Pos{col, row}, Pos{col + 10, row + 2}}) {
      std::string problem = cell_problem(t.cell(p.first, p.second), 0xDB, static_cast<uint8_t>(colour));
      if (!problem.empty())
        return "colour " + std::to_string(colour) + " at (" + std::to_string(p.first) + "," +
               std::to_string(p.second) + "): " + problem;
    }
  }
  return {};
}

// Box mode: the press draws a one-cell box at once; the band is stretched
// from there.
void press_box(Editor& e, Pos at, uint8_t attr) {
  e.mouse(MouseAction::Press, at);
  Picture want = e.doc;
  want.set(at.first, at.second, ' ', attr);
  ASSERT_TRUE(e.shows(want));
}

// Lets go at the cell, then moves the pointer off it: once the pointer
// shows beside it the release has been served, so a press that follows is
// a new one and not more of the same drag.
void release(Editor& e, Pos at) {
  e.mouse(MouseAction::Release, at);
  e.hover({at.first == 0 ? 1 : at.first - 1, at.second});
  ASSERT_TRUE(e.shows_doc());
}

// A one-cell box: the button stays down until the cell shows it.
void paint_cell(Editor& e, Pos at, uint8_t attr) {
  Picture want = e.doc;
  want.set(at.first, at.second, ' ', attr);
  e.pointer = at;
  e.mouse(MouseAction::Press, at);
  ASSERT_TRUE(e.shows(want));
  e.doc = want;
  release(e, at);
}

void open_picker(Editor& e, std::string_view title) {
  e.t.send(key::ctrl('c'));
  ASSERT_TRUE(e.t.wait_shown(title)) << e.t.screen_text();
}

TEST(Painting, CtrlDAndADragPaintTheCellsUnderThePath) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('d'));
  const Pos path[] = {{10, 5}, {11, 5}, {12, 5}, {12, 6}, {13, 7}, {13, 8}};
  e.pointer = std::nullopt;  // hidden for the whole stroke
  e.mouse(MouseAction::Press, path[0]);
  for (Pos p : path) {
    if (p != path[0]) e.mouse(MouseAction::Motion, p);
    // Light grey on blue at start.
    e.doc.set(p.first, p.second, ' ', 0x17);
    ASSERT_TRUE(e.shows_doc()) << "at (" << p.first << "," << p.second << ")";
  }
  EXPECT_EQ(e.t.cell(12, 6).shown_bg().rgb, Rgb::hex(0x0000AA));
  e.mouse(MouseAction::Release, path[5]);
  e.pointer = path[5];
  EXPECT_TRUE(e.shows_doc());
  // Without the button the pointer moves and paints nothing.
  e.hover({30, 12});
  EXPECT_TRUE(e.shows_doc());
  EXPECT_FALSE(e.t.cursor_visible());
}

TEST(Painting, CtrlBAndADragLeaveAFilledRectangleBetweenPressAndRelease) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('b'));
  const Pos start{5, 3};
  ASSERT_NO_FATAL_FAILURE(press_box(e, start, 0x17));
  // The band follows the pointer; what it leaves comes back as it was,
  // also when the pointer crosses to the other side of the start.
  for (Pos corner : {Pos{15, 10}, Pos{2, 1}, Pos{10, 7}}) {
    e.mouse(MouseAction::Motion, corner);
    Picture want = e.doc;
    fill(want, start, corner, 0x17);
    ASSERT_TRUE(e.shows(want)) << "corner (" << corner.first << "," << corner.second << ")";
  }
  fill(e.doc, start, {10, 7}, 0x17);
  ASSERT_NO_FATAL_FAILURE(release(e, {10, 7}));
  // The next press starts another box; the first one stays.
  ASSERT_NO_FATAL_FAILURE(paint_cell(e, {40, 20}, 0x17));
}

TEST(Painting, CtrlCInBoxModePicksTheBackgroundOfTheNextBox) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('b'));
  ASSERT_NO_FATAL_FAILURE(open_picker(e, "Change Background Colour"));
  // Two rows of four swatches, 12 by 4 cells, colours 0-7 in reading order.
  EXPECT_TRUE(e.t.wait_until([&] { return swatch_problem(e.t, 8, 8).empty(); })) << swatch_problem(e.t, 8, 8);
  // Colour 6: brown.
  e.click({44, 13});
  ASSERT_TRUE(e.shows_doc());
  const Pos a{20, 15}, b{25, 18};
  ASSERT_NO_FATAL_FAILURE(press_box(e, a, 0x67));
  e.mouse(MouseAction::Motion, b);
  Picture want = e.doc;
  fill(want, a, b, 0x67);
  ASSERT_TRUE(e.shows(want));
  e.doc = want;
  ASSERT_NO_FATAL_FAILURE(release(e, b));
  EXPECT_EQ(e.t.cell(22, 16).shown_bg().rgb, Rgb::hex(0xAA5500));
}

TEST(Painting, EscDuringABoxDragPutsTheCellsBack) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('b'));
  const Pos start{0, 0}, corner{12, 8};
  ASSERT_NO_FATAL_FAILURE(press_box(e, start, 0x17));
  e.mouse(MouseAction::Motion, corner);
  Picture boxed = e.doc;
  fill(boxed, start, corner, 0x17);
  ASSERT_TRUE(e.shows(boxed));
  e.t.send(key::Esc);
  ASSERT_TRUE(e.shows_doc());
  // Moving on with the button still down draws nothing more, and neither
  // does the release.
  e.mouse(MouseAction::Motion, {14, 9});
  e.mouse(MouseAction::Release, {14, 9});
  e.t.send(key::ctrl('t'));
  e.t.send("x");
  e.doc.set(0, 0, 'x', 0x27);
  EXPECT_TRUE(e.shows_doc());
}

TEST(Painting, CtrlCDuringABoxDragStepsTheBackground) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('b'));
  const Pos start{5, 3}, corner{9, 6};
  ASSERT_NO_FATAL_FAILURE(press_box(e, start, 0x17));
  e.mouse(MouseAction::Motion, corner);
  // Blue, then green, then cyan, while the button is held.
  for (uint8_t attr : {0x17, 0x27, 0x37}) {
    if (attr != 0x17) e.t.send(key::ctrl('c'));
    Picture want = e.doc;
    fill(want, start, corner, attr);
    ASSERT_TRUE(e.shows(want)) << "attribute " << int{attr};
  }
  fill(e.doc, start, corner, 0x37);
  ASSERT_NO_FATAL_FAILURE(release(e, corner));
  // The background stays stepped for what comes next.
  ASSERT_NO_FATAL_FAILURE(paint_cell(e, {30, 20}, 0x37));
}

TEST(Painting, CtrlCInTextModePicksTheColourOfTypedText) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  ASSERT_NO_FATAL_FAILURE(open_picker(e, "Change Colour"));
  EXPECT_FALSE(e.t.find_text("Background")) << e.t.screen_text();
  EXPECT_TRUE(e.t.wait_until([&] { return swatch_problem(e.t, 4, 16).empty(); })) << swatch_problem(e.t, 4, 16);
  // Colour 12, light red: bottom row, first swatch.
  e.click({20, 17});
  ASSERT_TRUE(e.shows_doc());
  e.t.send("AB");
  e.doc.set(0, 0, 'A', 0x2C);
  e.doc.set(1, 0, 'B', 0x4C);
  EXPECT_TRUE(e.shows_doc());
  EXPECT_EQ(e.t.cell(1, 0).shown_fg().rgb, Rgb::hex(0xFF5555));
  EXPECT_EQ(e.t.cursor(), Pos(2, 0));
  EXPECT_TRUE(e.t.cursor_visible());
}

struct ConfinedCase {
  const char* name;
  bool background;  // box mode's picker, else text mode's
  Pos click;        // outside the swatches
  Pos lands;        // the outermost swatch cell it stops at
  int colour;
  friend void PrintTo(const ConfinedCase& c, std::ostream* os) { *os << c.name; }
};

class PickerPointer : public ::testing::TestWithParam<ConfinedCase> {};

TEST_P(PickerPointer, StaysOnTheSwatchesSoAClickOutsidePicksTheNearest) {
  const ConfinedCase& c = GetParam();
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  if (c.background) {
    ASSERT_NO_FATAL_FAILURE(e.switch_mode('b'));
  }
  ASSERT_NO_FATAL_FAILURE(open_picker(e, c.background ? "Change Background Colour" : "Change Colour"));
  // Held until the window has gone: the pointer is where the swatches
  // stopped it. Once the window is gone it is free again, and the release
  // puts it where the terminal has it.
  e.mouse(MouseAction::Press, c.click);
  e.pointer = c.lands;
  ASSERT_TRUE(e.shows_doc());
  e.mouse(MouseAction::Release, c.click);
  ASSERT_TRUE(e.shows_doc());
  if (c.background) {
    ASSERT_NO_FATAL_FAILURE(paint_cell(e, {30, 22}, static_cast<uint8_t>(c.colour << 4 | 0x07)));
  } else {
    e.t.send("A");
    e.doc.set(0, 0, 'A', static_cast<uint8_t>(0x20 | c.colour));
    EXPECT_TRUE(e.shows_doc());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, PickerPointer,
    ::testing::Values(ConfinedCase{"ForegroundTopLeft", false, {0, 0}, {15, 4}, 0},
                      ConfinedCase{"ForegroundBottomRight", false, {79, 24}, {62, 19}, 15},
                      ConfinedCase{"ForegroundRightOfTheWindow", false, {70, 10}, {62, 10}, 7},
                      ConfinedCase{"BackgroundTopLeft", true, {0, 0}, {15, 8}, 0},
                      ConfinedCase{"BackgroundBottomRight", true, {79, 24}, {62, 15}, 7},
                      ConfinedCase{"BackgroundBelowTheWindow", true, {30, 20}, {30, 15}, 5}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Painting, CtrlTGoesBackToTypingFromTheTopLeft) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  Pos at{0, 0};
  e.t.send(key::Right);
  e.t.send(key::Down);
  ASSERT_TRUE(e.t.wait_until([&] { return e.t.cursor() == Pos(1, 1); }));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('b'));
  // Letters in box mode type nothing.
  e.t.send("zz");
  e.t.send(key::ctrl('t'));
  ASSERT_TRUE(e.t.wait_until([&] { return e.t.cursor_visible() && e.t.cursor() == at; })) << e.t.screen_text();
  e.t.send("hi");
  e.doc.set(0, 0, 'h', 0x27);
  e.doc.set(1, 0, 'i', 0x47);
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.t.wait_until([&] { return e.t.cursor() == Pos(2, 0); }));
  // From drawing mode too.
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('d'));
  e.t.send("q");
  e.t.send(key::ctrl('t'));
  e.t.send("!");
  e.doc.set(0, 0, '!', 0x27);
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.t.wait_until([&] { return e.t.cursor_visible() && e.t.cursor() == Pos(1, 0); }));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// SGR reports for the left button, 0-based cells; several in one write
// arrive in one read, as they do over a slow link.
std::string left_report(Pos at, char what) {
  int code = what == 'm' ? 32 : 0;  // motion with the button held
  char final = what == 'r' ? 'm' : 'M';
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(at.first + 1) + ";" + std::to_string(at.second + 1) +
         final;
}

TEST(MouseInOneRead, ABoxStartsAtThePressAndEndsAtTheRelease) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('b'));
  e.t.send(left_report({5, 3}, 'p') + left_report({9, 6}, 'm') + left_report({15, 10}, 'm') +
           left_report({15, 10}, 'r'));
  e.pointer = Pos{15, 10};
  fill(e.doc, {5, 3}, {15, 10}, 0x17);
  EXPECT_TRUE(e.shows_doc());
}

TEST(MouseInOneRead, EveryReportedCellOfAStrokeIsPainted) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('d'));
  const Pos path[] = {{20, 8}, {21, 8}, {22, 9}, {23, 10}, {24, 10}, {25, 11}};
  std::string reports = left_report(path[0], 'p');
  for (Pos p : path) {
    if (p != path[0]) reports += left_report(p, 'm');
    e.doc.set(p.first, p.second, ' ', 0x17);
  }
  reports += left_report(path[5], 'r');
  e.t.send(reports);
  e.pointer = path[5];
  EXPECT_TRUE(e.shows_doc());
}

TEST(MouseInOneRead, TwoClicksMakeTwoBoxes) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(shaded_picture()));
  ASSERT_NO_FATAL_FAILURE(e.switch_mode('b'));
  e.t.send(left_report({30, 4}, 'p') + left_report({30, 4}, 'r') + left_report({50, 18}, 'p') +
           left_report({50, 18}, 'r'));
  e.pointer = Pos{50, 18};
  e.doc.set(30, 4, ' ', 0x17);
  e.doc.set(50, 18, ' ', 0x17);
  EXPECT_TRUE(e.shows_doc());
}

}  // namespace
}  // namespace e2e
