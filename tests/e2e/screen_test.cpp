// What the editor draws: the document's glyphs and colours as a terminal
// shows them, blinking, colour depths, and the canvas in other window sizes.
#include <gtest/gtest.h>

#include "tests/support/e2e_editor.h"
#include "tests/support/reference_colours.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Every attribute without blink once (cell i has attribute i mod 128), and
// glyphs from all over the code page, with the cells people draw with most
// at fixed places.
Picture patterned_picture() {
  Picture p;
  for (int row = 0; row < Picture::kRows; ++row)
    for (int col = 0; col < Picture::kCols; ++col)
      p.set(col, row, static_cast<uint8_t>(col * 7 + row * 31), static_cast<uint8_t>((row * 80 + col) & 0x7F));
  p.set(0, 0, 0xDB, 0x0C);  // full block, light red on black
  p.set(1, 0, 0xB0, 0x1E);  // light shade, yellow on blue
  p.set(2, 0, 0x01, 0x4F);  // smiley, white on red
  p.set(3, 0, 0x00, 0x70);  // character 0: a blank on light grey
  p.set(4, 0, 0xFF, 0x20);  // 255: a no-break space on green
  p.set(5, 0, 0xC9, 0x06);  // double frame corner, brown (AA5500, not AAAA00)
  return p;
}

struct Size {
  int cols, rows;
  friend void PrintTo(const Size& s, std::ostream* os) { *os << s.cols << "x" << s.rows; }
};

class PictureShown : public ::testing::TestWithParam<Size> {};

TEST_P(PictureShown, EveryCellHasItsGlyphAndColoursAtTheTopLeft) {
  Editor e;
  StartOptions o = editor({"pic.bin"}, e.dir.path());
  o.cols = GetParam().cols;
  o.rows = GetParam().rows;
  ASSERT_NO_FATAL_FAILURE(e.start(patterned_picture(), o));
  PtyTerminal& t = e.t;
  const Picture& picture = e.doc;
  // The rows above the banner show the document at once.
  for (int col = 0; col < Picture::kCols; ++col)
    ASSERT_EQ(cell_problem(t.cell(col, 0), picture.ch(col, 0), picture.attr(col, 0)), "") << "cell " << col;
  ASSERT_EQ(close_banner(t, picture), "") << t.screen_text();
  EXPECT_EQ(t.cell(0, 0).glyph(), U'\u2588');
  EXPECT_EQ(t.cell(0, 0).shown_fg().rgb, Rgb::hex(0xFF5555));
  EXPECT_EQ(t.cell(1, 0).glyph(), U'\u2591');
  EXPECT_EQ(t.cell(1, 0).shown_bg().rgb, Rgb::hex(0x0000AA));
  EXPECT_EQ(t.cell(2, 0).glyph(), U'\u263A');
  EXPECT_TRUE(t.cell(3, 0).blank());
  EXPECT_EQ(t.cell(4, 0).glyph(), U'\u00A0');
  // A larger window keeps the canvas at its top-left and nothing beside it.
  EXPECT_EQ(outside_canvas_problem(t), "");
  // The pointer follows the mouse; beside the canvas it stays on its edge.
  t.send_mouse(MouseButton::None, 10, 3, MouseAction::Motion);
  EXPECT_TRUE(t.wait_until([&] { return picture_problem(t, picture, {{10, 3}}).empty(); }))
      << picture_problem(t, picture, {{10, 3}});
  t.send_mouse(MouseButton::None, t.cols() - 1, t.rows() - 1, MouseAction::Motion);
  EXPECT_TRUE(t.wait_until([&] { return picture_problem(t, picture, {{79, 24}}).empty(); }))
      << picture_problem(t, picture, {{79, 24}});
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PictureShown, ::testing::Values(Size{80, 25}, Size{100, 30}),
                         [](const auto& p) {
                           return std::to_string(p.param.cols) + "x" + std::to_string(p.param.rows);
                         });

TEST(Screen, NoCharacterByteReachesTheTerminalAsAControl) {
  Picture picture(' ', 0x07);
  for (int i = 0; i < 256; ++i) {
    picture.set(i % 80, i / 80, static_cast<uint8_t>(i), 0x07);
    picture.set(i % 80, 20 + i / 80, static_cast<uint8_t>(i), 0x1F);
  }
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.start(picture));
  PtyTerminal& t = e.t;
  std::string shown = close_banner(t, picture);
  // Every byte written so far (take-over, banner, its tune, the picture):
  // only escape sequences, printable text and well-formed UTF-8.
  auto stray = find_stray_control(t.raw_output());
  EXPECT_FALSE(stray) << *stray;
  EXPECT_EQ(t.bells(), 0);
  EXPECT_EQ(shown, "") << t.screen_text();
}

TEST(Screen, BlinkingCellsAlternateBetweenGlyphAndBackground) {
  Picture picture(0xB1, 0x07);
  picture.set(10, 2, 'A', 0x9E);   // yellow on blue, blinking
  picture.set(11, 2, 0xDB, 0xCA);  // light green block on red, blinking
  picture.set(12, 2, 0x03, 0x8F);  // white heart on black, blinking
  picture.set(13, 2, 'B', 0x1E);   // the same colours as the first, steady
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(picture));
  PtyTerminal& t = e.t;

  auto in_phase = [&](BlinkPhase phase) { return picture_problem(t, picture, {{79, 24}}, phase).empty(); };
  std::vector<Clock::time_point> changes;
  BlinkPhase next = in_phase(BlinkPhase::Glyph) ? BlinkPhase::Hidden : BlinkPhase::Glyph;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(t.wait_until([&] { return in_phase(next); }, 1000ms))
        << "no " << (next == BlinkPhase::Glyph ? "glyph" : "hidden") << " phase: "
        << picture_problem(t, picture, {{79, 24}}, next);
    changes.push_back(Clock::now());
    next = next == BlinkPhase::Glyph ? BlinkPhase::Hidden : BlinkPhase::Glyph;
  }
  // The first change may have been under way when the watch began.
  for (size_t i = 2; i < changes.size(); ++i) {
    auto ms = std::chrono::duration_cast<Millis>(changes[i] - changes[i - 1]).count();
    EXPECT_GE(ms, 200) << "phase " << i;
    EXPECT_LE(ms, 400) << "phase " << i;
  }
}

TEST(Screen, WithoutBlinkingCellsAnIdleEditorSleeps) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(patterned_picture()));
  PtyTerminal& t = e.t;
  ASSERT_TRUE(t.wait_until_asleep());
  size_t before = t.raw_output().size();
  long switches = t.context_switches();
  // Longer than two blink phases.
  t.take_output_for(700ms);
  EXPECT_EQ(t.raw_output().size(), before) << printable(t.raw_output().substr(before));
  // Not even woken up: no timer runs while nothing happens.
  EXPECT_EQ(t.context_switches() - switches, 0);
}

struct Depth {
  const char* label;
  const char* name;  // what the terminal is expected to get: truecolor, 256 or 16
  std::optional<std::string> term, colorterm;
  friend void PrintTo(const Depth& d, std::ostream* os) { *os << d.label; }
};

class ColourDepth : public ::testing::TestWithParam<Depth> {};

TEST_P(ColourDepth, PaletteIsShownAsTheTerminalCan) {
  Picture picture(' ', 0x07);
  for (int i = 0; i < 16; ++i) picture.set(i, 0, 0xDB, static_cast<uint8_t>(i == 0 ? 0x70 : i));
  for (int i = 0; i < 8; ++i) picture.set(i, 1, ' ', static_cast<uint8_t>(i << 4));
  Editor e;
  StartOptions o = editor({"pic.bin"}, e.dir.path());
  o.env = {{"TERM", GetParam().term}, {"COLORTERM", GetParam().colorterm}};
  ASSERT_NO_FATAL_FAILURE(e.start(picture, o));
  PtyTerminal& t = e.t;
  std::string depth = GetParam().name;
  for (int i = 0; i < 24; ++i) {
    bool fg = i < 16;
    int colour = fg ? i : i - 16;
    Cell c = fg ? t.cell(i, 0) : t.cell(colour, 1);
    const Colour& k = fg ? c.shown_fg() : c.shown_bg();
    Rgb want = pc_colour(colour);
    SCOPED_TRACE(std::string(fg ? "foreground " : "background ") + std::to_string(colour) + ", got " +
                 ::testing::PrintToString(c));
    if (fg) {
      EXPECT_EQ(c.glyph(), U'\u2588');
    }
    EXPECT_FALSE(k.is_default);
    if (depth == "truecolor") {
      EXPECT_FALSE(k.indexed);
      EXPECT_EQ(k.rgb, want);
    } else if (depth == "256") {
      // The cube and grey ramp, which themes leave alone; the nearest entry
      // is never more than 10 off in a channel for these colours.
      ASSERT_TRUE(k.indexed);
      ASSERT_GE(k.index, 16);
      Rgb shown = Rgb::hex(support::xterm256_rgb(k.index));
      EXPECT_LE(std::abs(shown.r - want.r), 10) << shown;
      EXPECT_LE(std::abs(shown.g - want.g), 10) << shown;
      EXPECT_LE(std::abs(shown.b - want.b), 10) << shown;
    } else {
      // SGR 30-37 and 90-97 (or bold with 30-37 for the bright ones).
      ASSERT_TRUE(k.indexed);
      int base = support::kAnsiOfPc[colour & 7];
      if (colour < 8) {
        EXPECT_EQ(k.index, base);
      } else {
        EXPECT_TRUE(k.index == base + 8 || (k.index == base && c.bold)) << k.index;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ColourDepth,
    ::testing::Values(Depth{"Truecolor", "truecolor", "xterm-256color", "truecolor"},
                      Depth{"Colorterm24bit", "truecolor", "xterm", "24bit"},
                      Depth{"Xterm256", "256", "xterm-256color", std::nullopt},
                      Depth{"Xterm", "16", "xterm", std::nullopt}, Depth{"LinuxConsole", "16", "linux", ""}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(Screen, ResizingRedrawsTheWholeCanvasAndASmallWindowGetsANotice) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(patterned_picture()));
  PtyTerminal& t = e.t;
  const Picture& picture = e.doc;

  t.resize(60, 20);
  ASSERT_TRUE(t.wait_for_text("80x25")) << t.screen_text();
  auto notice = t.find_text("80x25");
  EXPECT_EQ(notice->second, 0) << t.screen_text();
  for (int row = 1; row < t.rows(); ++row) EXPECT_EQ(t.row_text(row), std::string(60, ' ')) << row;

  // Back to full size: everything is drawn again, not only what changed.
  t.resize(90, 28);
  EXPECT_TRUE(t.wait_until([&] { return picture_problem(t, picture, {{79, 24}}).empty(); }))
      << picture_problem(t, picture, {{79, 24}}) << "\n" << t.screen_text();
  EXPECT_EQ(outside_canvas_problem(t), "");
  EXPECT_TRUE(t.running());
}

}  // namespace
}  // namespace e2e
