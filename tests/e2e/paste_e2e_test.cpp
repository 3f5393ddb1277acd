// Bracketed paste at a real terminal: pasted text is typed as its glyphs,
// never obeyed as commands; its line breaks keep its column.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/pty_terminal.h"

namespace e2e {
namespace {

using Pos = std::pair<int, int>;  // 0-based (column, row)

struct Session {
  TempDir dir;
  PtyTerminal t;
  Picture doc{0xB0, 0x1E};  // a light shade, yellow on blue
  Pos pointer{79, 24};

  void open() {
    write_file(dir / "pic.bin", doc.bytes());
    t.start(editor({"pic.bin"}, dir.path()));
    ASSERT_TRUE(wait_for_banner(t)) << t.screen_text() << printable(t.raw_output());
    ASSERT_EQ(close_banner(t, doc, pointer), "") << t.screen_text();
  }
  // Characters typed from a cell on, as text editing types them: the
  // starting foreground (light grey) on the cell's background.
  void typed(int col, int row, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      doc.set(col + static_cast<int>(i), row, static_cast<uint8_t>(bytes[i]), 0x17);
    }
  }
  ::testing::AssertionResult shows_doc() {
    if (t.wait_until([&] { return picture_problem(t, doc, pointer).empty(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << picture_problem(t, doc, pointer) << "\n" << t.screen_text();
  }
  // A typed Esc asks, a typed n answers: the program was still running and
  // still is.
  void esc_n_still_running() {
    t.send(key::Esc);
    ASSERT_TRUE(t.wait_shown("Do you want to quit?")) << t.screen_text();
    t.send("n");
    EXPECT_TRUE(shows_doc());
    EXPECT_TRUE(t.running());
  }
  void save_and_check() {
    t.send(key::F2);
    ASSERT_TRUE(t.wait_shown("Save a file")) << t.screen_text();
    t.send(key::Enter);
    EXPECT_TRUE(t.wait_until([&] { return read_file(dir / "pic.bin") == doc.bytes(); }))
        << image_difference(read_file(dir / "pic.bin"), doc.bytes());
  }
};

TEST(Paste, AnArrowAndAYInTextEditingAreTypedNotAQuit) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(s.open());
  s.t.send(key::paste("arrow \u2190 you"));
  s.typed(0, 0, "arrow \x1B you");
  ASSERT_TRUE(s.shows_doc());
  const std::u32string glyphs = U"arrow \u2190 you";
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(s.t.cell(static_cast<int>(i), 0).glyph(), glyphs[i]) << i;
  EXPECT_TRUE(s.t.running());
  ASSERT_NO_FATAL_FAILURE(s.esc_n_still_running());
  ASSERT_NO_FATAL_FAILURE(s.save_and_check());
}

TEST(Paste, LinesOfPastedArtStartInThePastesColumn) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(s.open());
  s.pointer = {9, 4};
  s.t.send_mouse(MouseButton::Left, 9, 4, MouseAction::Press);
  s.t.send_mouse(MouseButton::Left, 9, 4, MouseAction::Release);
  s.t.send(key::paste("\u250C\u2500\u2510\r\n\u2502\u263B\u2502\n\u2514\u2500\u2518"));
  s.typed(9, 4, "\xDA\xC4\xBF");
  s.typed(9, 5, "\xB3\x02\xB3");
  s.typed(9, 6, "\xC0\xC4\xD9");
  ASSERT_TRUE(s.shows_doc());
  ASSERT_NO_FATAL_FAILURE(s.esc_n_still_running());
  ASSERT_NO_FATAL_FAILURE(s.save_and_check());
}

TEST(Paste, CommandGlyphsInBoxModeChangeNothing) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(s.open());
  s.t.send(key::ctrl('b'));
  s.t.send(key::paste("\u263B\u2666\u2642\u00B6\u2190y"));
  s.t.take_output_for(Millis(200));
  EXPECT_TRUE(s.shows_doc());
  EXPECT_TRUE(s.t.running());
  EXPECT_FALSE(s.t.cursor_visible()) << "still in box mode, not text editing";
  ASSERT_NO_FATAL_FAILURE(s.esc_n_still_running());
}

}  // namespace
}  // namespace e2e
