// Bracketed paste at a real terminal: pasted text is typed as its glyphs,
// never obeyed as commands; its line breaks keep its column.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

// A light shade, yellow on blue.
const Picture kShade(0xB0, 0x1E);

// Characters typed from a cell on, as text editing types them: the
// starting foreground (light grey) on the cell's background.
void typed(Picture& doc, int col, int row, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    doc.set(col + static_cast<int>(i), row, static_cast<uint8_t>(bytes[i]), 0x17);
  }
}

// A typed Esc asks, a typed n answers: the program was still running and
// still is.
void esc_n_still_running(Editor& e) {
  e.t.send(key::Esc);
  ASSERT_TRUE(e.t.wait_shown("Do you want to quit?")) << e.t.screen_text();
  e.t.send("n");
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.t.running());
}

void save_and_check(Editor& e) {
  e.t.send(key::F2);
  ASSERT_TRUE(e.t.wait_shown("Save a file")) << e.t.screen_text();
  e.t.send(key::Enter);
  EXPECT_TRUE(e.file_holds("pic.bin", e.doc.bytes()));
}

TEST(Paste, AnArrowAndAYInTextEditingAreTypedNotAQuit) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(kShade));
  e.t.send(key::paste("arrow \u2190 you"));
  typed(e.doc, 0, 0, "arrow \x1B you");
  ASSERT_TRUE(e.shows_doc());
  const std::u32string glyphs = U"arrow \u2190 you";
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(e.t.cell(static_cast<int>(i), 0).glyph(), glyphs[i]) << i;
  EXPECT_TRUE(e.t.running());
  ASSERT_NO_FATAL_FAILURE(esc_n_still_running(e));
  ASSERT_NO_FATAL_FAILURE(save_and_check(e));
}

TEST(Paste, LinesOfPastedArtStartInThePastesColumn) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(kShade));
  e.click({9, 4});
  e.t.send(key::paste("\u250C\u2500\u2510\r\n\u2502\u263B\u2502\n\u2514\u2500\u2518"));
  typed(e.doc, 9, 4, "\xDA\xC4\xBF");
  typed(e.doc, 9, 5, "\xB3\x02\xB3");
  typed(e.doc, 9, 6, "\xC0\xC4\xD9");
  ASSERT_TRUE(e.shows_doc());
  ASSERT_NO_FATAL_FAILURE(esc_n_still_running(e));
  ASSERT_NO_FATAL_FAILURE(save_and_check(e));
}

TEST(Paste, CommandGlyphsInBoxModeChangeNothing) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(kShade));
  e.t.send(key::ctrl('b'));
  e.t.send(key::paste("\u263B\u2666\u2642\u00B6\u2190y"));
  e.t.take_output_for(Millis(200));
  EXPECT_TRUE(e.shows_doc());
  EXPECT_TRUE(e.t.running());
  EXPECT_FALSE(e.t.cursor_visible()) << "still in box mode, not text editing";
  ASSERT_NO_FATAL_FAILURE(esc_n_still_running(e));
}

}  // namespace
}  // namespace e2e
