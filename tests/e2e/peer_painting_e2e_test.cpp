// The painting tools at a real terminal, one run through all of them:
// half-block dots with Tab for the dot row, the mirror left-right and top-
// bottom, a larger brush, a joined stroke and a transparent stamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

constexpr uint8_t kTexture = 0xB0, kTextureAttr = 0x4E;  // ░ yellow on red
constexpr uint8_t kDark = 0xB2, kDarkAttr = 0x1F;        // ▓ white on blue
constexpr uint8_t kPaint = 0x17;                         // drawing mode's blank, grey on blue

// The texture, with a block at (2,2)-(4,3) (0-based): ▓ at its corner,
// blanks in other colours elsewhere.
Picture textured() {
  Picture p(kTexture, kTextureAttr);
  for (int row = 2; row <= 3; ++row)
    for (int col = 2; col <= 4; ++col) p.set(col, row, ' ', 0x70);
  p.set(2, 2, kDark, kDarkAttr);
  return p;
}

// A press at the path's first cell, the pointer reported at each further
// one with the button held, the release at the last; the cells given are
// what the canvas must then show.
void stroke(Editor& e, const std::vector<Pos>& path, const std::vector<Pos>& painted, uint8_t ch, uint8_t attr) {
  e.pointer = std::nullopt;
  e.mouse(MouseAction::Press, path.front());
  for (size_t i = 1; i < path.size(); ++i) e.mouse(MouseAction::Motion, path[i]);
  for (Pos p : painted) e.doc.set(p.first, p.second, ch, attr);
  e.mouse(MouseAction::Release, path.back());
  e.pointer = path.back();
  ASSERT_TRUE(e.shows_doc()) << "the stroke from (" << path.front().first << "," << path.front().second << ")";
  e.hover({path.back().first == 0 ? 1 : path.back().first - 1, path.back().second});
  ASSERT_TRUE(e.shows_doc());
}

// Keys sent, then the terminal's title waited for: the editor has read
// them before the next press arrives.
void keys(Editor& e, const std::string& bytes, const std::string& title_end) {
  size_t from = e.t.raw_output().size();
  e.t.send(bytes);
  ASSERT_TRUE(e.t.wait_until([&] { return e.t.raw_output().find(" - " + title_end + "\x07", from) != std::string::npos; }))
      << "no title ending " << title_end;
}

TEST(PeerPainting, EveryToolInOneRun) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(textured()));

  // Half-block mode: a cell of texture is two red dots; the upper one in
  // the foreground (grey) is ▀ grey on red; Tab, the lower one too: both
  // grey, a blank in grey.
  ASSERT_NO_FATAL_FAILURE(keys(e, key::alt('d'), "HALF \u2580 size 1"));
  ASSERT_NO_FATAL_FAILURE(stroke(e, {{9, 9}}, {{9, 9}}, 0xDF, 0x47));
  ASSERT_NO_FATAL_FAILURE(keys(e, std::string(key::Tab), "HALF \u2584 size 1"));
  ASSERT_NO_FATAL_FAILURE(stroke(e, {{9, 9}}, {{9, 9}}, ' ', 0x70));

  // Drawing mode with the mirror left to right, then top to bottom.
  ASSERT_NO_FATAL_FAILURE(keys(e, key::alt('m') + key::ctrl('d'), "DRAW size 1 mirror left-right"));
  ASSERT_NO_FATAL_FAILURE(stroke(e, {{9, 4}}, {{9, 4}, {70, 4}}, ' ', kPaint));
  ASSERT_NO_FATAL_FAILURE(keys(e, key::alt('m'), "DRAW size 1 mirror top-bottom"));
  ASSERT_NO_FATAL_FAILURE(stroke(e, {{9, 6}}, {{9, 6}, {9, 18}}, ' ', kPaint));

  // The mirror off again; the brush 3 cells square.
  ASSERT_NO_FATAL_FAILURE(keys(e, key::alt('m') + key::alt('m') + key::alt('.') + key::alt('.'), "DRAW size 3"));
  std::vector<Pos> square;
  for (int row = 10; row <= 12; ++row)
    for (int col = 38; col <= 40; ++col) square.push_back({col, row});
  ASSERT_NO_FATAL_FAILURE(stroke(e, {{39, 11}}, square, ' ', kPaint));

  // Back to one cell: two readings 20 cells apart paint every cell between.
  ASSERT_NO_FATAL_FAILURE(keys(e, key::alt(',') + key::alt(','), "DRAW size 1"));
  std::vector<Pos> row16;
  for (int col = 9; col <= 29; ++col) row16.push_back({col, 16});
  ASSERT_NO_FATAL_FAILURE(stroke(e, {{9, 16}, {29, 16}}, row16, ' ', kPaint));

  // Block mode: the block lifted, T (transparent), stamped on the texture:
  // the ▓ lands, the texture under the block's blanks stays.
  ASSERT_NO_FATAL_FAILURE(keys(e, key::alt('b'), "BLOCK O"));
  e.mouse(MouseAction::Press, {2, 2});
  e.mouse(MouseAction::Motion, {4, 3});
  e.mouse(MouseAction::Release, {4, 3});
  ASSERT_NO_FATAL_FAILURE(keys(e, "T", "BLOCK T"));
  e.hover({60, 20});
  Picture floating = e.doc;
  floating.set(60, 20, kDark, kDarkAttr);
  ASSERT_TRUE(e.shows(floating)) << "the copy floats as it will stamp";
  e.click({60, 20});
  e.doc.set(60, 20, kDark, kDarkAttr);
  e.t.send(key::Esc);
  ASSERT_TRUE(e.shows_doc());
  for (Pos p : {Pos{61, 20}, Pos{62, 20}, Pos{60, 21}, Pos{62, 21}}) {
    EXPECT_EQ(e.doc.ch(p.first, p.second), kTexture);
  }
}

}  // namespace
}  // namespace e2e
