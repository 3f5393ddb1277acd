// The status row at a real terminal: on row 26 of a terminal that has one,
// its clicks, and the title where there is none.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

constexpr Pos kMiddle{40, 12};
// 0-based columns of the row's parts.
constexpr int kSwatch0 = 10;
constexpr int kStatusRow = 25;

Picture grey() { return Picture(' ', 0x07); }

StartOptions rows_of(Editor& e, int rows) {
  StartOptions o = editor({"pic.bin"}, e.dir.path());
  o.rows = rows;
  return o;
}

bool row_starts(const PtyTerminal& t, const std::string& text) { return t.row_text(kStatusRow).rfind(text, 0) == 0; }

TEST(StatusRowAtATerminal, ShowsTheModeTheSwatchesAndTheSetOnRow26) {
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(grey(), rows_of(e, 26)));
  PtyTerminal& t = e.t;
  ASSERT_TRUE(t.wait_until([&] { return row_starts(t, "TEXT"); })) << t.screen_text();
  const std::u32string glyphs = U"\u2591\u2592\u2593\u2588\u2580\u2584\u258C\u2590\u25A0\u00B7";
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(t.cell(kSwatch0 + c, kStatusRow).code(), U'\u2588') << c;
  }
  std::u32string shown;
  for (int c = 34; c < 44; ++c) shown += t.cell(c, kStatusRow).code();
  EXPECT_EQ(shown, glyphs);
  EXPECT_NE(t.row_text(kStatusRow).find("pic.bin"), std::string::npos) << t.row_text(kStatusRow);
  e.t.send(key::ctrl('b'));
  EXPECT_TRUE(t.wait_until([&] { return row_starts(t, "BOX"); })) << t.row_text(kStatusRow);
  // The document is what it was: the row is no part of it.
  EXPECT_TRUE(e.shows_doc());
}

TEST(StatusRowAtATerminal, ClicksTakeColoursAndNeverReachTheDocument) {
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(grey(), rows_of(e, 26)));
  PtyTerminal& t = e.t;
  ASSERT_TRUE(t.wait_until([&] { return row_starts(t, "TEXT"); }));
  // Swatch 12, then typing: a bright red A.
  t.send_mouse(MouseButton::Left, kSwatch0 + 12, kStatusRow, MouseAction::Press);
  t.send_mouse(MouseButton::Left, kSwatch0 + 12, kStatusRow, MouseAction::Release);
  e.hover(kMiddle);
  e.click({3, 2});
  e.hover(kMiddle);
  e.type({3, 2}, "A", 0x0C);
  ASSERT_TRUE(e.shows_doc()) << t.screen_text();

  // Box mode: a right click on swatch 4, then a box: red.
  t.send(key::ctrl('b'));
  ASSERT_TRUE(t.wait_until([&] { return row_starts(t, "BOX"); }));
  t.send_mouse(MouseButton::Right, kSwatch0 + 4, kStatusRow, MouseAction::Press);
  t.send_mouse(MouseButton::Right, kSwatch0 + 4, kStatusRow, MouseAction::Release);
  e.mouse(MouseAction::Press, {10, 5});
  e.mouse(MouseAction::Motion, {12, 6});
  e.mouse(MouseAction::Release, {12, 6});
  for (int col = 10; col <= 12; ++col)
    for (int row = 5; row <= 6; ++row) e.doc.set(col, row, ' ', 0x47);
  e.hover(kMiddle);
  ASSERT_TRUE(e.shows_doc()) << t.screen_text();
  // A right click on swatch 9 changes nothing: the next box is red too.
  t.send_mouse(MouseButton::Right, kSwatch0 + 9, kStatusRow, MouseAction::Press);
  t.send_mouse(MouseButton::Right, kSwatch0 + 9, kStatusRow, MouseAction::Release);
  // It rings; once the bell is over the pointer's place shows again.
  e.hover({30, 15});
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(kStatusRow).find(" 31,16 ") != std::string::npos; }))
      << t.row_text(kStatusRow);
  e.mouse(MouseAction::Press, {20, 5});
  e.mouse(MouseAction::Motion, {21, 5});
  // The far corner is under the pointer; the near one shows the colour.
  ASSERT_TRUE(t.wait_until([&] { return t.cell(20, 5).shown_bg().rgb == Rgb::hex(0xAA0000); })) << t.cell(20, 5);
  e.mouse(MouseAction::Release, {21, 5});
  e.doc.set(20, 5, ' ', 0x47);
  e.doc.set(21, 5, ' ', 0x47);
  e.hover(kMiddle);
  ASSERT_TRUE(e.shows_doc()) << t.screen_text();
  // A press on row 26 in box mode draws nothing.
  t.send_mouse(MouseButton::Left, 60, kStatusRow, MouseAction::Press);
  t.send_mouse(MouseButton::Left, 60, kStatusRow, MouseAction::Release);
  e.hover({41, 12});
  EXPECT_TRUE(e.shows_doc()) << t.screen_text();
}

TEST(StatusRowAtATerminal, In25RowsNothingBelowAndTheTitleSaysItAndIsGivenBack) {
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(grey()));
  PtyTerminal& t = e.t;
  ASSERT_TRUE(t.wait_until([&] { return t.raw_output().find("\x1b]2;VELLUMIX - pic.bin - TEXT\x07") != std::string::npos; }))
      << t.raw_output().substr(0, 200);
  e.type({3, 2}, "x");
  ASSERT_TRUE(t.wait_until([&] { return t.raw_output().find("\x1b]2;VELLUMIX - pic.bin * - TEXT\x07") != std::string::npos; }));
  EXPECT_EQ(t.raw_output().rfind("\x1b[22;0t", 0), 0u) << "the title pushed first";
  t.send(key::Esc);
  ASSERT_TRUE(t.wait_for_text("Do you want to quit?")) << t.screen_text();
  t.send("y");
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  const std::string& raw = t.raw_output();
  size_t pop = raw.rfind("\x1b[23;0t");
  ASSERT_NE(pop, std::string::npos) << "the title given back";
  EXPECT_GT(pop, raw.rfind("\x1b]2;"));
}

// A terminal that grows to 26 rows gets its status row; one that shrinks
// loses it, and its title says what the row did.
TEST(StatusRowAtATerminal, ComesAndGoesWithTheTerminalsRows) {
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(grey()));
  PtyTerminal& t = e.t;
  t.resize(80, 26);
  EXPECT_TRUE(t.wait_until([&] { return row_starts(t, "TEXT"); })) << t.screen_text();
  size_t titles = t.raw_output().size();
  t.resize(80, 25);
  t.send(key::ctrl('d'));
  EXPECT_TRUE(t.wait_until([&] { return t.raw_output().find("- DRAW size 1\x07", titles) != std::string::npos; }));
  EXPECT_TRUE(e.shows_doc());
}

// A typed key's frame: its glyph, and on row 26 the place's digits and
// the moves there and back, in colours already in force.
TEST(StatusRowAtATerminal, ATypedKeyCostsTheDigitsOfThePlaceAndTwoMoves) {
  size_t cost[2] = {0, 0};
  for (int rows : {25, 26}) {
    Editor e(kMiddle);
    ASSERT_NO_FATAL_FAILURE(e.open(grey(), rows_of(e, rows)));
    e.click({10, 5});
    e.hover(kMiddle);
    // The first keys change the document (its * on the status row) and set
    // the colours the rest are typed in.
    Pos at{10, 5};
    for (const char* key : {"q", "r"}) {
      at = e.type(at, key);
      ASSERT_TRUE(e.cursor_at(at));
      ASSERT_TRUE(e.t.wait_until_asleep());
    }
    for (const char* key : {"a", "b", "c", "d"}) {
      size_t before = e.t.raw_output().size();
      at = e.type(at, key);
      ASSERT_TRUE(e.cursor_at(at));
      ASSERT_TRUE(e.t.wait_until_asleep());
      cost[rows - 25] += e.t.raw_output().size() - before;
    }
  }
  EXPECT_LE(cost[1], cost[0] + 4 * 16) << "25 rows: " << cost[0] << " bytes, 26 rows: " << cost[1];
  EXPECT_GT(cost[1], cost[0]) << "the place changes with each key";
}

// A drag that leaves the document for the status row goes on at the
// document's last row, as beside it.
TEST(StatusRowAtATerminal, ADragOntoItStopsAtTheLastRow) {
  Editor e(kMiddle);
  ASSERT_NO_FATAL_FAILURE(e.open(grey(), rows_of(e, 26)));
  PtyTerminal& t = e.t;
  t.send(key::ctrl('b'));
  ASSERT_TRUE(t.wait_until([&] { return row_starts(t, "BOX"); }));
  e.mouse(MouseAction::Press, {10, 20});
  e.mouse(MouseAction::Motion, {15, kStatusRow});
  e.pointer = {15, 24};
  for (int col = 10; col <= 15; ++col)
    for (int row = 20; row <= 24; ++row) e.doc.set(col, row, ' ', 0x17);
  ASSERT_TRUE(e.shows_doc()) << t.screen_text();
  t.send_mouse(MouseButton::Left, 15, kStatusRow, MouseAction::Release);
  e.hover(kMiddle);
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(row_starts(t, "BOX")) << "the status row stays the status row";
}

}  // namespace
}  // namespace e2e
