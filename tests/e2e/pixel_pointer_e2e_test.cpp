// Half-block mode at a terminal that has no pixel reports (libvterm, which
// answers DECRQM for mode 1016 with 0): the editor asks once, sets nothing,
// and Tab chooses the dot row, shown on the status row.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

constexpr int kStatusRow = 25;
constexpr int kModeGlyphCol = 45;  // 0-based

TEST(PixelPointerAtATerminal, LibvtermHasNoPixelsSoTabPicksTheDotRow) {
  Editor e({40, 12});
  StartOptions o = editor({"pic.bin"}, e.dir.path());
  o.rows = 26;
  ASSERT_NO_FATAL_FAILURE(e.open(Picture(' ', 0x00), o));
  PtyTerminal& t = e.t;
  EXPECT_EQ(t.raw_output().find("1016"), std::string::npos) << "nothing asked before half-block mode";
  t.send(key::alt('d'));
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(kStatusRow).rfind("HALF", 0) == 0; })) << t.row_text(kStatusRow);
  EXPECT_TRUE(t.wait_until([&] { return t.cell(kModeGlyphCol, kStatusRow).code() == U'\u2580'; }));
  t.take_output_for(Millis(150));
  const std::string& out = t.raw_output();
  EXPECT_NE(out.find("\x1b[?1016$p"), std::string::npos) << "asked whether it has mode 1016";
  EXPECT_EQ(out.find("\x1b[?1016h"), std::string::npos) << "a terminal without it never gets it";
  EXPECT_EQ(out.find("\x1b[16t"), std::string::npos) << "nor the cell size question";

  t.send(key::Tab);
  EXPECT_TRUE(t.wait_until([&] { return t.cell(kModeGlyphCol, kStatusRow).code() == U'\u2584'; }));
  e.click({10, 10});
  e.hover({40, 12});
  EXPECT_TRUE(t.wait_until([&] {
    Cell c = t.cell(10, 10);
    // The lower dot light grey, the upper black: either half block shows it.
    return (c.code() == U'\u2584' && c.shown_fg().rgb == Rgb::hex(0xAAAAAA)) ||
           (c.code() == U'\u2580' && c.shown_bg().rgb == Rgb::hex(0xAAAAAA));
  })) << t.cell(10, 10);

  // Out of the mode and in again: the answer is kept, nothing asked again.
  t.send(key::ctrl('t'));
  t.send(key::alt('d'));
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(kStatusRow).rfind("HALF", 0) == 0; }));
  t.take_output_for(Millis(50));
  size_t first = t.raw_output().find("\x1b[?1016$p");
  EXPECT_EQ(t.raw_output().find("\x1b[?1016$p", first + 1), std::string::npos);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// What libvterm itself answers to the three questions: mode 1016 unknown
// (0), and no window reports at all.
TEST(PixelPointerAtATerminal, LibvtermAnswersTheQuestions) {
  vt::Screen screen(80, 25);
  screen.feed("\x1b[?1016$p");
  EXPECT_EQ(printable(screen.take_replies()), printable("\x1b[?1016;0$y"));
  screen.feed("\x1b[16t\x1b[14t");
  EXPECT_EQ(printable(screen.take_replies()), "");
  // It does know the modes it has: the SGR cell form, once set.
  screen.feed("\x1b[?1006h\x1b[?1006$p");
  EXPECT_EQ(printable(screen.take_replies()), printable("\x1b[?1006;1$y"));
}

}  // namespace
}  // namespace e2e
