// `endoom show` at a real terminal (a pseudo-terminal read by libvterm):
// the whole screen at once until a key, the terminal given back after;
// printed text where it can't or should not take the terminal over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/picture_checks.h"
#include "tests/tools/tool_support.h"

namespace {

using e2e::BlinkPhase;
using e2e::ExitStatus;
using e2e::Picture;
using e2e::PtyTerminal;
using e2e::StartOptions;
using namespace std::chrono_literals;

// Text on the top and the bottom row, blinking cells among steady ones.
Picture exit_screen() {
  Picture p(0xB0, 0x17);
  const std::string top = "TOP ROW OF THE SCREEN", bottom = "BOTTOM ROW OF THE SCREEN";
  for (size_t i = 0; i < top.size(); ++i) p.set(static_cast<int>(i), 0, static_cast<uint8_t>(top[i]), 0x4F);
  for (size_t i = 0; i < bottom.size(); ++i) p.set(static_cast<int>(50 + i), 24, static_cast<uint8_t>(bottom[i]), 0x2E);
  p.set(40, 12, 'B', 0x9E);   // yellow on blue, blinking
  p.set(41, 12, 0xDB, 0xCA);  // light green block on red, blinking
  p.set(42, 12, 'S', 0x1E);   // the same colours, steady
  p.set(79, 24, 0x03, 0x0C);  // the bottom-right cell
  return p;
}

class EndoomShowAtATerminal : public ::testing::Test {
 protected:
  support::TempDir dir;
  Picture picture = exit_screen();

  void SetUp() override { support::write_file(dir / "pic.bin", picture.bytes()); }
  StartOptions show(std::vector<std::string> args, int cols = 80, int rows = 25) {
    StartOptions o;
    o.program = ENDOOM_BINARY;
    o.args = std::move(args);
    o.cwd = dir.path();
    o.cols = cols;
    o.rows = rows;
    return o;
  }
  bool in_phase(const PtyTerminal& t, BlinkPhase phase) {
    return e2e::picture_problem(t, picture, std::nullopt, phase).empty();
  }
};

TEST_F(EndoomShowAtATerminal, ShowsEveryRowBlinksAndGivesTheTerminalBackOnAKey) {
  PtyTerminal t;
  t.start(show({"show", "pic.bin"}));
  // All 25 rows at once on a terminal of 25 rows: nothing scrolled away.
  ASSERT_TRUE(t.wait_until([&] { return t.alt_screen() && in_phase(t, BlinkPhase::Either); }))
      << e2e::picture_problem(t, picture) << "\n"
      << t.screen_text();
  EXPECT_EQ(t.row_text(0).rfind("TOP ROW OF THE SCREEN", 0), 0u) << t.row_text(0);
  EXPECT_NE(t.row_text(24).find("BOTTOM ROW OF THE SCREEN"), std::string::npos) << t.row_text(24);
  EXPECT_FALSE(t.cursor_visible());

  // The blinking cells go from glyph to background and back, the steady
  // one beside them stays.
  BlinkPhase next = in_phase(t, BlinkPhase::Glyph) ? BlinkPhase::Hidden : BlinkPhase::Glyph;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(t.wait_until([&] { return in_phase(t, next); }, 1500ms))
        << "no " << (next == BlinkPhase::Glyph ? "glyph" : "hidden") << " phase: "
        << e2e::picture_problem(t, picture, std::nullopt, next);
    next = next == BlinkPhase::Glyph ? BlinkPhase::Hidden : BlinkPhase::Glyph;
  }
  EXPECT_TRUE(t.running()) << "shown until a key is pressed";

  t.send("q");
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0)) << t.stderr_output();
  EXPECT_EQ(e2e::given_back_problem(t), "");
  EXPECT_FALSE(t.alt_screen());
  EXPECT_TRUE(t.cursor_visible());
  EXPECT_EQ(t.stderr_output(), "");
}

TEST_F(EndoomShowAtATerminal, ALargerTerminalShowsItToo) {
  PtyTerminal t;
  t.start(show({"show", "pic.bin"}, 100, 40));
  ASSERT_TRUE(t.wait_until([&] { return t.alt_screen() && in_phase(t, BlinkPhase::Either); })) << t.screen_text();
  t.send(e2e::key::Enter);
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(e2e::given_back_problem(t), "");
}

struct PrintRow {
  const char* name;
  std::vector<std::string> args;
  int cols, rows;
};

class EndoomShowPrinted : public EndoomShowAtATerminal, public ::testing::WithParamInterface<PrintRow> {};

// --print, or a terminal too small for the screen: the ANSI text as on a
// pipe, and the terminal never taken over.
TEST_P(EndoomShowPrinted, WritesTheAnsiTextAsOnAPipe) {
  const PrintRow& row = GetParam();
  tools_test::RunOptions piped;
  piped.cwd = dir.path();
  piped.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
  tools_test::Result text = tools_test::endoom({"show", "pic.bin"}, piped);
  ASSERT_EQ(text.status, 0) << text.err;
  ASSERT_NE(text.out.find("\x1b["), std::string::npos);

  PtyTerminal t;
  t.start(show(row.args, row.cols, row.rows));
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0)) << "not waiting for a key";
  EXPECT_EQ(t.output_text(), text.out);
  EXPECT_EQ(e2e::scan_modes(t.raw_output()).mode(1049), std::nullopt) << "no alternate screen";
  EXPECT_EQ(e2e::given_back_problem(t), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, EndoomShowPrinted,
                         ::testing::Values(PrintRow{"Print", {"show", "--print", "pic.bin"}, 80, 25},
                                           PrintRow{"PrintFirst", {"--print", "show", "pic.bin"}, 80, 25},
                                           PrintRow{"TooFewRows", {"show", "pic.bin"}, 80, 24},
                                           PrintRow{"TooFewColumns", {"show", "pic.bin"}, 79, 30}),
                         [](const auto& p) { return std::string(p.param.name); });

// A dumb terminal (or none named) has no colours and can't be taken over:
// the glyphs alone, not one escape byte.
TEST_F(EndoomShowAtATerminal, ADumbTerminalGetsTheGlyphsAlone) {
  for (const std::optional<std::string>& term : {std::optional<std::string>("dumb"), std::optional<std::string>()}) {
    SCOPED_TRACE(term ? *term : "no TERM");
    PtyTerminal t;
    StartOptions o = show({"show", "pic.bin"}, 80, 26);
    o.env = {{"TERM", term}};
    t.start(o);
    EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
    EXPECT_EQ(t.raw_output().find('\x1b'), std::string::npos) << e2e::printable(t.raw_output());
    EXPECT_EQ(t.row_text(0).rfind("TOP ROW OF THE SCREEN", 0), 0u) << t.row_text(0);
    EXPECT_NE(t.row_text(24).find("BOTTOM ROW OF THE SCREEN"), std::string::npos) << t.row_text(24);
    EXPECT_EQ(t.cell(40, 12).glyph(), U'B');
    EXPECT_EQ(t.cell(41, 12).glyph(), U'\u2588');
  }
}

}  // namespace
