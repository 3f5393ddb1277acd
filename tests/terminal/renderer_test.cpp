#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/reference_colours.h"
#include "tests/support/vterm_screen.h"
#include "vga/cp437.h"

namespace {

using vga::ColourDepth;
using term::Renderer;

// A control sequence of the output: CSI, its parameter and intermediate
// bytes, and the final byte.
struct Sequence {
  std::string params;
  char final;
};

// Splits the output into control sequences and checks everything else is
// UTF-8 text without C0, DEL or C1 controls.
std::vector<Sequence> sequences(const std::string& s) {
  std::vector<Sequence> found;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B) {
      EXPECT_TRUE(i + 1 < s.size() && s[i + 1] == '[') << "ESC not starting a CSI at " << i;
      size_t j = i + 2;
      while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 &&
             static_cast<unsigned char>(s[j]) <= 0x3F)
        ++j;
      if (j >= s.size() || s[j] < 0x40 || s[j] > 0x7E) {
        ADD_FAILURE() << "unterminated CSI at " << i;
        return found;
      }
      found.push_back({s.substr(i + 2, j - i - 2), s[j]});
      i = j + 1;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      ADD_FAILURE() << "control byte " << int{b} << " at " << i;
      return found;
    }
    int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      ADD_FAILURE() << "bad UTF-8 at " << i;
      return found;
    }
    uint32_t cp = len == 1 ? b : b & (len == 2 ? 0x1F : 0x0F);
    for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    EXPECT_FALSE(cp >= 0x80 && cp <= 0x9F) << "C1 control at " << i;
    i += static_cast<size_t>(len);
  }
  return found;
}

pc::Video blank_video(uint8_t attr) {
  pc::Video v{};
  for (int i = 0; i < pc::kVideoBytes; i += 2) {
    v.bytes[i] = ' ';
    v.bytes[i + 1] = attr;
  }
  v.cursor_col = 1;
  v.cursor_row = 1;
  v.cursor_visible = true;
  return v;
}

// Every character byte and every attribute, in varied pairs.
pc::Video all_bytes_video() {
  pc::Video v{};
  for (int i = 0; i < pc::kCells; ++i) {
    v.bytes[2 * i] = static_cast<uint8_t>(i % 256);
    v.bytes[2 * i + 1] = static_cast<uint8_t>((i * 3 + 1) % 256);
  }
  v.cursor_col = 7;
  v.cursor_row = 9;
  v.cursor_visible = true;
  return v;
}

void set_cell(pc::Video& v, int col, int row, uint8_t ch, uint8_t attr) {
  v.bytes[((row - 1) * pc::kColumns + col - 1) * 2] = ch;
  v.bytes[((row - 1) * pc::kColumns + col - 1) * 2 + 1] = attr;
}

std::string draw(Renderer& r, const pc::Video& v, bool blink_shown = true) {
  std::string out;
  r.frame(v, blink_shown, out);
  sequences(out);
  return out;
}

using support::kAnsiOfPc;
using support::nearest_xterm256_distance;
using support::rgb_distance;
using support::xterm256_rgb;

uint32_t rgb_of(const vt::Colour& c) {
  return uint32_t{c.rgb.r} << 16 | uint32_t{c.rgb.g} << 8 | c.rgb.b;
}

// Whether the terminal shows PC colour `colour` as the renderer of this
// depth should have selected it.
::testing::AssertionResult shows_colour(ColourDepth depth, const vt::Colour& c, int colour) {
  uint32_t want = vga::pc_rgb(colour);
  switch (depth) {
    case ColourDepth::TrueColour:
      if (!c.indexed && !c.is_default && rgb_of(c) == want) return ::testing::AssertionSuccess();
      break;
    case ColourDepth::Cube256:
      if (c.indexed && c.index >= 16 && rgb_distance(want, xterm256_rgb(c.index)) == nearest_xterm256_distance(want))
        return ::testing::AssertionSuccess();
      break;
    case ColourDepth::Basic16:
      if (c.indexed && c.index == kAnsiOfPc[colour]) return ::testing::AssertionSuccess();
      break;
  }
  return ::testing::AssertionFailure() << "colour " << colour << " shown as " << (c.indexed ? "index " : "rgb ")
                                       << (c.indexed ? c.index : static_cast<int>(rgb_of(c)))
                                       << (c.is_default ? " (default)" : "");
}

// The whole canvas as the terminal shows it matches the video memory,
// with blinking cells in the given phase.
void expect_screen(const vt::Screen& t, ColourDepth depth, const pc::Video& v, bool blink_shown) {
  int failures = 0;
  for (int row = 1; row <= pc::kRows && failures < 5; ++row) {
    for (int col = 1; col <= pc::kColumns && failures < 5; ++col) {
      int i = ((row - 1) * pc::kColumns + col - 1) * 2;
      uint8_t ch = v.bytes[i], attr = v.bytes[i + 1];
      int bg = (attr >> 4) & 7;
      int fg = (attr & 0x80) && !blink_shown ? bg : attr & 15;
      vt::Cell c = t.cell(col - 1, row - 1);
      bool ok = c.code() == vga::cp437_to_unicode(ch) && c.width == 1;
      ok = shows_colour(depth, c.fg, fg) && ok;
      ok = shows_colour(depth, c.bg, bg) && ok;
      if (!ok) {
        ++failures;
        ADD_FAILURE() << "cell " << col << "," << row << " byte " << int{ch} << " attr " << int{attr}
                      << ": shows U+" << std::hex << static_cast<uint32_t>(c.code()) << " fg "
                      << shows_colour(depth, c.fg, fg).message() << " bg "
                      << shows_colour(depth, c.bg, bg).message();
      }
    }
  }
}

void expect_cursor(const vt::Screen& t, const pc::Video& v) {
  EXPECT_EQ(t.cursor_visible(), v.cursor_visible);
  if (v.cursor_visible) {
    auto [col, row] = t.cursor();
    EXPECT_EQ(col + 1, v.cursor_col);
    EXPECT_EQ(row + 1, v.cursor_row);
    EXPECT_EQ(t.cursor_shape(), vt::kUnderlineCursor);
    EXPECT_TRUE(t.cursor_blink());
  }
}

class RendererDepth : public ::testing::TestWithParam<ColourDepth> {};

TEST_P(RendererDepth, FirstFrameDrawsEveryGlyphAndColour) {
  vt::Screen t;
  Renderer r(GetParam());
  pc::Video v = all_bytes_video();
  std::string out = draw(r, v);
  ASSERT_EQ(out.rfind("\x1b[?2026h\x1b[0m\x1b[H", 0), 0u);
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
  t.feed(out);
  expect_screen(t, GetParam(), v, true);
  expect_cursor(t, v);
  EXPECT_EQ(t.lines_scrolled_off(), 0);
}

TEST_P(RendererDepth, ChangesGiveTheSameScreenAsAWholeRedraw) {
  vt::Screen t;
  Renderer r(GetParam());
  pc::Video v = all_bytes_video();
  t.feed(draw(r, v));
  pc::Video before = v;
  bool blink_shown = true;
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Scattered single cells, clusters along one row with short gaps, the
  // corners (the bottom-right one must not scroll), whole rows.
  for (int step = 0; step < 60; ++step) {
    int kind = step % 5;
    if (kind == 0) {
      for (int k = pick(6) + 1; k > 0; --k)
        set_cell(v, pick(80) + 1, pick(25) + 1, static_cast<uint8_t>(pick(256)),
                 static_cast<uint8_t>(pick(256)));
    } else if (kind == 1) {
      int row = pick(25) + 1, col = pick(60) + 1;
      for (int k = 0; k < 5; ++k, col += pick(4) + 1)
        set_cell(v, col, row, static_cast<uint8_t>(pick(256)), static_cast<uint8_t>(pick(256)));
    } else if (kind == 2) {
      set_cell(v, 80, 25, static_cast<uint8_t>(pick(256)), static_cast<uint8_t>(pick(256)));
      if (pick(2)) set_cell(v, 1, 1, static_cast<uint8_t>(pick(256)), static_cast<uint8_t>(pick(256)));
      if (pick(2)) set_cell(v, 80, 1, 'x', 0x4F);
    } else if (kind == 3) {
      int row = pick(25) + 1;
      uint8_t attr = static_cast<uint8_t>(pick(256));
      for (int col = 1; col <= 80; ++col) set_cell(v, col, row, static_cast<uint8_t>(pick(256)), attr);
    }
    // kind 4 changes only the cursor and the blink phase.
    v.cursor_visible = pick(4) != 0;
    v.cursor_col = pick(80) + 1;
    v.cursor_row = pick(25) + 1;
    if (kind == 4) blink_shown = !blink_shown;
    int changed = 0;
    for (int i = 0; i < pc::kVideoBytes; i += 2)
      changed += before.bytes[i] != v.bytes[i] || before.bytes[i + 1] != v.bytes[i + 1];
    before = v;
    std::string out = draw(r, v, blink_shown);
    t.feed(out);
    if (kind != 4) {
      // A move, both colours and the widest glyph for each changed cell at most.
      char sgr[32];
      size_t per_cell = 8 + 3 + 4 + 2 * static_cast<size_t>(vga::sgr_colour(GetParam(), 13, true, sgr));
      EXPECT_LE(out.size(), 40 + per_cell * static_cast<size_t>(changed)) << "step " << step;
    }

    vt::Screen fresh;
    Renderer whole(GetParam());
    fresh.feed(draw(whole, v, blink_shown));
    expect_screen(t, GetParam(), v, blink_shown);
    expect_cursor(t, v);
    for (int row = 1; row <= pc::kRows; ++row) {
      for (int col = 1; col <= pc::kColumns; ++col) {
        vt::Cell a = t.cell(col - 1, row - 1), b = fresh.cell(col - 1, row - 1);
        ASSERT_TRUE(a.code() == b.code() && a.fg == b.fg && a.bg == b.bg)
            << "step " << step << " cell " << col << "," << row;
      }
    }
    EXPECT_EQ(t.lines_scrolled_off(), 0) << "step " << step;
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(AllDepths, RendererDepth,
                         ::testing::Values(ColourDepth::TrueColour, ColourDepth::Cube256,
                                           ColourDepth::Basic16));

TEST(Renderer, TypedCharacterIsOneSmallFrame) {
  for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Cube256, ColourDepth::Basic16}) {
    vt::Screen t;
    Renderer r(depth);
    pc::Video v = blank_video(0x1F);
    v.cursor_col = 10;
    v.cursor_row = 5;
    t.feed(draw(r, v));
    // Typed at the cursor, which moves on.
    set_cell(v, 10, 5, 'A', 0x1F);
    v.cursor_col = 11;
    std::string out = draw(r, v);
    EXPECT_LE(out.size(), 40u) << out.size();
    t.feed(out);
    // Typed in another colour with the cursor somewhere else.
    set_cell(v, 40, 12, 0xDB, 0x4E);
    v.cursor_col = 41;
    v.cursor_row = 12;
    out = draw(r, v);
    char fg[32], bg[32];
    size_t colours = static_cast<size_t>(vga::sgr_colour(depth, 14, false, fg) +
                                         vga::sgr_colour(depth, 4, true, bg));
    EXPECT_LE(out.size(), 40u + colours) << out.size();
    t.feed(out);
    expect_screen(t, depth, v, true);
    expect_cursor(t, v);
  }
}

// A frame small enough to arrive in one piece goes out bare; larger ones
// and every whole redraw keep the synchronized-output wrapper.
TEST(Renderer, OnlyLargeFramesAreWrapped) {
  vt::Screen t;
  Renderer r(ColourDepth::TrueColour);
  pc::Video v = blank_video(0x1F);
  std::string first = draw(r, v);
  EXPECT_EQ(first.rfind("\x1b[?2026h", 0), 0u);
  t.feed(first);
  set_cell(v, 10, 5, 'A', 0x1F);
  std::string one = draw(r, v);
  EXPECT_EQ(one.find("2026"), std::string::npos) << one;
  EXPECT_LE(one.size(), Renderer::kLargestBareFrame);
  t.feed(one);
  for (int col = 1; col <= 80; ++col) set_cell(v, col, 7, 'x', static_cast<uint8_t>(col & 0x7F));
  std::string row = draw(r, v);
  EXPECT_EQ(row.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(row.substr(row.size() - 8), "\x1b[?2026l");
  t.feed(row);
  expect_screen(t, ColourDepth::TrueColour, v, true);
}

TEST(Renderer, NothingIsSentWhenNothingChanged) {
  Renderer r(ColourDepth::TrueColour);
  pc::Video v = all_bytes_video();
  EXPECT_FALSE(draw(r, v).empty());
  EXPECT_EQ(draw(r, v), "");
  // The phase matters only to blinking cells.
  pc::Video plain = blank_video(0x07);
  set_cell(plain, 3, 3, 'b', 0x0E);
  EXPECT_FALSE(draw(r, plain).empty());
  EXPECT_EQ(draw(r, plain, false), "");
  EXPECT_EQ(draw(r, plain, true), "");
  // Hiding the cursor and showing it again, with no cell changed.
  plain.cursor_visible = false;
  EXPECT_FALSE(draw(r, plain).empty());
  EXPECT_EQ(draw(r, plain), "");
  plain.cursor_col = 50;  // moves nothing while hidden
  EXPECT_EQ(draw(r, plain), "");
}

TEST(Renderer, BlinkingCellsTakeTheirBackgroundInTheHiddenPhase) {
  vt::Screen t;
  Renderer r(ColourDepth::TrueColour);
  pc::Video v = blank_video(0x1E);
  set_cell(v, 5, 2, 'X', 0x9E);   // blinking yellow on blue
  set_cell(v, 6, 2, 'Y', 0x1E);   // the same, not blinking
  set_cell(v, 60, 20, 'Z', 0xC7);  // blinking grey on red
  set_cell(v, 61, 20, 'W', 0x80);  // blinking black on black: looks the same in both phases
  t.feed(draw(r, v, true));
  expect_screen(t, ColourDepth::TrueColour, v, true);
  for (bool shown : {false, true, false}) {
    std::string out = draw(r, v, shown);
    EXPECT_LE(out.size(), 100u) << "only the two cells that change are sent";
    t.feed(out);
    expect_screen(t, ColourDepth::TrueColour, v, shown);
    EXPECT_EQ(t.cell(4, 1).code(), U'X') << "the glyph stays in the hidden phase";
  }
}

TEST(Renderer, BlinkingLooksOnlyAtAttributes) {
  Renderer r(ColourDepth::TrueColour);
  pc::Video v = blank_video(0x7F);
  draw(r, v);
  EXPECT_FALSE(r.blinking());
  set_cell(v, 1, 1, 0x80, 0x1E);  // a character byte with its top bit set
  draw(r, v);
  EXPECT_FALSE(r.blinking());
  set_cell(v, 80, 25, 'a', 0x81);
  draw(r, v);
  EXPECT_TRUE(r.blinking());
  set_cell(v, 80, 25, 'a', 0x01);
  set_cell(v, 1, 1, 'a', 0xF0);
  draw(r, v);
  EXPECT_TRUE(r.blinking());
  set_cell(v, 1, 1, 'a', 0x70);  // the last blinking cell stops
  draw(r, v);
  EXPECT_FALSE(r.blinking());
}

TEST(Renderer, CursorFollowsPositionAndVisibility) {
  vt::Screen t;
  Renderer r(ColourDepth::Cube256);
  pc::Video v = all_bytes_video();
  v.cursor_visible = false;
  t.feed(draw(r, v));
  expect_cursor(t, v);
  struct Step {
    int col, row;
    bool visible;
  } steps[] = {{1, 1, true}, {80, 25, true}, {79, 25, true}, {79, 2, true},
               {3, 2, false}, {40, 13, true}, {40, 13, false}, {80, 1, true}};
  for (const Step& s : steps) {
    v.cursor_col = s.col;
    v.cursor_row = s.row;
    v.cursor_visible = s.visible;
    std::string out = draw(r, v);
    EXPECT_FALSE(out.empty());
    EXPECT_LE(out.size(), 40u);
    t.feed(out);
    expect_cursor(t, v);
  }
  expect_screen(t, ColourDepth::Cube256, v, true);
  EXPECT_EQ(t.lines_scrolled_off(), 0);
}

// After a glyph in column 80 an 80-column terminal waits to wrap, a wider
// one has moved on to column 81: neither may put the next cell or the
// cursor in the wrong place, and the bottom-right cell never scrolls.
TEST(Renderer, LastColumnInNarrowAndWideTerminals) {
  struct Step {
    int row;  // the row whose column 80 changes
    int cursor_col, cursor_row;
    bool visible;
  } steps[] = {{5, 75, 5, true}, {5, 79, 5, true}, {25, 78, 25, true}, {25, 1, 25, false},
               {1, 80, 1, true}, {25, 80, 25, true}, {12, 1, 13, true}};
  for (int cols : {80, 100}) {
    vt::Screen t(cols, 30);
    Renderer r(ColourDepth::Basic16);
    pc::Video v = all_bytes_video();
    t.feed(draw(r, v));
    for (const Step& s : steps) {
      set_cell(v, 80, s.row, static_cast<uint8_t>('A' + s.row), 0x2F);
      // and a later cell, which must not land after the wrap
      if (s.row < 25) set_cell(v, 3, s.row + 1, static_cast<uint8_t>('a' + s.row), 0x3E);
      v.cursor_col = s.cursor_col;
      v.cursor_row = s.cursor_row;
      v.cursor_visible = s.visible;
      t.feed(draw(r, v));
      expect_cursor(t, v);
    }
    expect_screen(t, ColourDepth::Basic16, v, true);
    for (int col = 81; col <= cols; ++col) EXPECT_EQ(t.cell(col - 1, 0).code(), 0u) << col;
    EXPECT_EQ(t.lines_scrolled_off(), 0);
  }
}

TEST(Renderer, ShortGapIsRewrittenLongGapIsSkipped) {
  vt::Screen t;
  Renderer r(ColourDepth::Basic16);
  pc::Video v = blank_video(0x07);
  v.cursor_visible = false;
  t.feed(draw(r, v));
  set_cell(v, 10, 3, 'a', 0x07);
  std::string single = draw(r, v);
  t.feed(single);
  const size_t one_cell = sequences(single).size();
  // A gap of one same-coloured blank costs a byte to write, a move three.
  set_cell(v, 20, 3, 'b', 0x07);
  set_cell(v, 22, 3, 'c', 0x07);
  std::string near = draw(r, v);
  t.feed(near);
  EXPECT_EQ(sequences(near).size(), one_cell);
  EXPECT_NE(near.find("b c"), std::string::npos);
  // Thirty blanks cost more than a move over them.
  set_cell(v, 30, 3, 'd', 0x07);
  set_cell(v, 60, 3, 'e', 0x07);
  std::string far = draw(r, v);
  t.feed(far);
  EXPECT_EQ(sequences(far).size(), one_cell + 1);
  EXPECT_LT(far.size(), 40u);
  // A blank in another colour would need two colour changes: moving is cheaper.
  set_cell(v, 40, 4, 'f', 0x07);
  set_cell(v, 41, 4, ' ', 0x4F);
  set_cell(v, 42, 4, 'g', 0x07);
  t.feed(draw(r, v));
  set_cell(v, 40, 4, 'h', 0x07);
  set_cell(v, 42, 4, 'i', 0x07);
  std::string around = draw(r, v);
  t.feed(around);
  for (const Sequence& seq : sequences(around)) EXPECT_NE(seq.final, 'm') << seq.params;
  EXPECT_EQ(around.find(' '), std::string::npos);
  expect_screen(t, ColourDepth::Basic16, v, true);
}

TEST(Renderer, OnlyTheColourThatChangesIsSent) {
  Renderer r(ColourDepth::Basic16);
  pc::Video v = blank_video(0x07);
  v.cursor_visible = false;
  draw(r, v);
  set_cell(v, 5, 5, 'a', 0x1E);  // both change: yellow on blue
  set_cell(v, 6, 5, 'b', 0x1F);  // foreground only: white
  set_cell(v, 7, 5, 'c', 0x4F);  // background only: red
  set_cell(v, 8, 5, 'd', 0x4F);  // neither
  std::vector<std::string> sgr;
  for (const Sequence& s : sequences(draw(r, v)))
    if (s.final == 'm') sgr.push_back(s.params);
  EXPECT_EQ(sgr, (std::vector<std::string>{"93;44", "97", "41"}));
}

TEST(Renderer, InvalidateRedrawsWhole) {
  vt::Screen t;
  Renderer r(ColourDepth::TrueColour);
  pc::Video v = all_bytes_video();
  t.feed(draw(r, v));
  // Something else wrote over the terminal (a notice, a suspended shell).
  t.feed("\x1b[0m\x1b[2J\x1b[10;10Hsomething else\x1b[?25l");
  r.invalidate();
  std::string out = draw(r, v);
  EXPECT_NE(out.find("\x1b[0m\x1b[H"), std::string::npos);
  t.feed(out);
  expect_screen(t, ColourDepth::TrueColour, v, true);
  expect_cursor(t, v);
  EXPECT_EQ(t.lines_scrolled_off(), 0);
}

// The status row under the canvas: drawn on row 26 with the canvas, then
// only where it changed, and the canvas is drawn as without it.
TEST(Renderer, TheStatusRowStandsUnderTheCanvasAndChangesAlone) {
  vt::Screen t(80, 26);
  Renderer r(ColourDepth::TrueColour);
  pc::Video v = blank_video(0x1F);
  uint8_t status[pc::kColumns * 2];
  for (int c = 0; c < pc::kColumns; ++c) {
    status[c * 2] = static_cast<uint8_t>('a' + c % 26);
    status[c * 2 + 1] = 0x70;
  }
  std::string out;
  r.frame(v, status, true, out);
  t.feed(out);
  expect_screen(t, ColourDepth::TrueColour, v, true);
  for (int c = 0; c < pc::kColumns; ++c) {
    ASSERT_EQ(t.cell(c, 25).code(), static_cast<char32_t>('a' + c % 26)) << c;
    ASSERT_TRUE(shows_colour(ColourDepth::TrueColour, t.cell(c, 25).bg, 7)) << c;
  }
  // One cell of it changes: that cell alone is sent.
  status[(40 - 1) * 2] = '7';
  out.clear();
  r.frame(v, status, true, out);
  EXPECT_LE(out.size(), 12u) << out;
  t.feed(out);
  EXPECT_EQ(t.cell(39, 25).code(), U'7');
  // Nothing changed: nothing is sent.
  out.clear();
  r.frame(v, status, true, out);
  EXPECT_EQ(out, "");
}

}  // namespace
