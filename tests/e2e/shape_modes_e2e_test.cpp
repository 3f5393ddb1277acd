// The four shape modes at a real terminal, in one run: a line, a frame, a
// fill inside the frame, a block lifted, stamped, mirrored and stamped
// again, a save while a copy floats, and the terminal given back.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

// What the shapes paint in at start-up: a blank, light grey on blue.
constexpr uint8_t kPaint = 0x17;
// The rest of the picture: a light shade, yellow on red, all one region.
constexpr uint8_t kShade = 0xB0, kShadeAttr = 0x4E;

struct BlockCell {
  uint8_t ch, attr;
};
using Block = std::array<std::array<BlockCell, 5>, 2>;

// Ten cells in the top-left corner, each its own glyph and colours, most
// of the glyphs with a mirror image: a mirrored copy shows if it is turned.
constexpr Block kCorner{{
    {{{0xDA, 0x1F}, {'[', 0x2E}, {'/', 0x3D}, {0xDD, 0x5C}, {'A', 0x6B}}},  // ┌ [ / ▌ A
    {{{0xC0, 0x0A}, {'(', 0x19}, {'<', 0x28}, {0xC9, 0x37}, {'7', 0x56}}},  // └ ( < ╔ 7
}};

// Left-right, as the glyphs of kCorner must turn; the rest stay.
uint8_t turned(uint8_t ch) {
  static const std::map<uint8_t, uint8_t> pairs{{0xDA, 0xBF}, {'[', ']'}, {'/', '\\'}, {0xDD, 0xDE},
                                                {0xC0, 0xD9}, {'(', ')'}, {'<', '>'},  {0xC9, 0xBB}};
  auto it = pairs.find(ch);
  return it == pairs.end() ? ch : it->second;
}

Block mirrored(const Block& b) {
  Block m{};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) m[r][c] = {turned(b[r][4 - c].ch), b[r][4 - c].attr};
  return m;
}

// The block with its top-left cell at `at`.
Picture with_block(Picture p, const Block& b, Pos at) {
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) p.set(at.first + c, at.second + r, b[r][c].ch, b[r][c].attr);
  return p;
}

Picture start_picture() {
  return with_block(Picture(kShade, kShadeAttr), kCorner, {0, 0});
}

// A mode key from another mouse mode changes nothing on the screen: the
// editor is let read it before the next press, which it would otherwise
// serve first.
void mode_key(Editor& e, char letter) {
  e.t.send(key::alt(letter));
  ASSERT_TRUE(e.t.wait_until_asleep()) << "Alt-" << letter;
}

// Lets go at the cell, then moves the pointer off it and waits until it
// shows there: the release has been served.
void release(Editor& e, Pos at, Pos off) {
  e.mouse(MouseAction::Release, at);
  e.hover(off);
  ASSERT_TRUE(e.shows_doc());
}

std::string glyph_at(const Editor& e, Pos at) { return e.t.cell(at.first, at.second).utf8(); }

TEST(ShapeModes, ALineAFrameAFillAndABlockStampedMirroredAndSaved) {
  Editor e;
  ASSERT_NO_FATAL_FAILURE(e.open(start_picture()));

  // Alt-N from text editing: the cursor goes off.
  e.t.send(key::alt('n'));
  ASSERT_TRUE(e.t.wait_until([&] { return !e.t.cursor_visible(); })) << "cursor still on after Alt-N";

  // A line from (10,5) down to (10,9), then on to (20,5): the cells the
  // first one covered come back.
  e.mouse(MouseAction::Press, {9, 4});
  e.mouse(MouseAction::Motion, {9, 8});
  Picture want = e.doc;
  for (int row = 4; row <= 8; ++row) want.set(9, row, ' ', kPaint);
  ASSERT_TRUE(e.shows(want)) << "the line down";
  e.mouse(MouseAction::Motion, {19, 4});
  for (int col = 9; col <= 19; ++col) e.doc.set(col, 4, ' ', kPaint);
  ASSERT_TRUE(e.shows_doc()) << "the line across, the one down put back";
  ASSERT_NO_FATAL_FAILURE(release(e, {19, 4}, {20, 5}));
  for (int col = 9; col <= 19; ++col) {
    EXPECT_TRUE(e.t.cell(col, 4).blank()) << col;
    EXPECT_EQ(e.t.cell(col, 4).shown_bg().rgb, Rgb::hex(0x0000AA)) << col;
  }
  EXPECT_EQ(glyph_at(e, {8, 4}), "\u2591");
  EXPECT_EQ(glyph_at(e, {20, 4}), "\u2591");

  // A frame from (10,10) to (20,14), single lines, the inside as it was.
  ASSERT_NO_FATAL_FAILURE(mode_key(e, 'r'));
  e.mouse(MouseAction::Press, {9, 9});
  e.mouse(MouseAction::Motion, {19, 13});
  for (int col = 10; col <= 18; ++col) {
    e.doc.set(col, 9, 0xC4, kPaint);
    e.doc.set(col, 13, 0xC4, kPaint);
  }
  for (int row = 10; row <= 12; ++row) {
    e.doc.set(9, row, 0xB3, kPaint);
    e.doc.set(19, row, 0xB3, kPaint);
  }
  e.doc.set(9, 9, 0xDA, kPaint);
  e.doc.set(19, 9, 0xBF, kPaint);
  e.doc.set(9, 13, 0xC0, kPaint);
  e.doc.set(19, 13, 0xD9, kPaint);
  ASSERT_TRUE(e.shows_doc()) << "the frame";
  ASSERT_NO_FATAL_FAILURE(release(e, {19, 13}, {30, 20}));
  EXPECT_EQ(glyph_at(e, {9, 9}), "\u250C");
  EXPECT_EQ(glyph_at(e, {19, 13}), "\u2518");
  for (int col = 10; col <= 18; ++col) EXPECT_EQ(glyph_at(e, {col, 9}), "\u2500") << col;
  EXPECT_EQ(glyph_at(e, {14, 11}), "\u2591") << "inside";

  // A click inside fills the inside and nothing beyond the frame.
  ASSERT_NO_FATAL_FAILURE(mode_key(e, 'f'));
  e.click({14, 11});
  for (int row = 10; row <= 12; ++row)
    for (int col = 10; col <= 18; ++col) e.doc.set(col, row, ' ', kPaint);
  ASSERT_TRUE(e.shows_doc()) << "the fill";
  EXPECT_EQ(e.t.cell(10, 10).shown_bg().rgb, Rgb::hex(0x0000AA));
  EXPECT_EQ(glyph_at(e, {20, 11}), "\u2591") << "outside";

  // Block mode: a drag from (1,1) to (5,2) shows the selection inverted.
  ASSERT_NO_FATAL_FAILURE(mode_key(e, 'b'));
  e.mouse(MouseAction::Press, {0, 0});
  e.mouse(MouseAction::Motion, {4, 1});
  want = e.doc;
  for (int row = 0; row <= 1; ++row)
    for (int col = 0; col <= 4; ++col)
      want.set(col, row, e.doc.ch(col, row), static_cast<uint8_t>(e.doc.attr(col, row) ^ 0x77));
  ASSERT_TRUE(e.shows(want)) << "the selection";
  // Released, the copy floats with its top-left cell at the pointer.
  e.mouse(MouseAction::Release, {4, 1});
  ASSERT_TRUE(e.shows(with_block(e.doc, kCorner, {4, 1}))) << "floating at the release";
  e.hover({29, 9});
  ASSERT_TRUE(e.shows(with_block(e.doc, kCorner, {29, 9}))) << "floating at (30,10)";

  // A click at (30,10) stamps it: the ten cells stand there in the document.
  e.click({29, 9});
  e.doc = with_block(e.doc, kCorner, {29, 9});
  ASSERT_TRUE(e.shows_doc());
  ASSERT_TRUE(e.t.wait_until_asleep());

  // H mirrors the floating copy over the stamp, glyphs too.
  const Block turned_corner = mirrored(kCorner);
  e.t.send("h");
  ASSERT_TRUE(e.shows(with_block(e.doc, turned_corner, {29, 9}))) << "mirrored";
  // A click elsewhere stamps the mirror image; the first stamp shows again.
  e.hover({39, 19});
  ASSERT_TRUE(e.shows(with_block(e.doc, turned_corner, {39, 19})));
  e.click({39, 19});
  e.doc = with_block(e.doc, turned_corner, {39, 19});
  ASSERT_TRUE(e.shows_doc());
  EXPECT_EQ(glyph_at(e, {29, 9}), "\u250C");
  EXPECT_EQ(glyph_at(e, {33, 9}), "A");
  EXPECT_EQ(glyph_at(e, {39, 19}), "A");
  EXPECT_EQ(glyph_at(e, {40, 19}), "\u2590");
  EXPECT_EQ(glyph_at(e, {41, 19}), "\\");
  EXPECT_EQ(glyph_at(e, {42, 19}), "]");
  EXPECT_EQ(glyph_at(e, {43, 19}), "\u2510");
  EXPECT_EQ(glyph_at(e, {43, 20}), "\u2518");
  EXPECT_EQ(glyph_at(e, {40, 20}), "\u2557");

  // Saved while the copy floats over cells it does not match: the file
  // holds the document alone, and the copy floats on after.
  e.hover({59, 2});
  const Picture floating = with_block(e.doc, turned_corner, {59, 2});
  ASSERT_TRUE(e.shows(floating));
  ASSERT_NO_FATAL_FAILURE(e.dialog(key::F2, "Save a file", "shapes.bin"));
  ASSERT_TRUE(e.file_holds("shapes.bin", e.doc.bytes()));
  EXPECT_TRUE(e.shows(floating)) << "floating again after the save";
  EXPECT_EQ(read_file(e.dir / "pic.bin"), start_picture().bytes());

  // Esc drops the copy and asks nothing; the next one asks the question.
  e.t.send(key::Esc);
  ASSERT_TRUE(e.shows_doc()) << "the copy dropped";
  e.t.send(key::Esc);
  ASSERT_TRUE(e.t.wait_shown("Do you want to quit?")) << e.t.screen_text();
  e.t.send("y");
  EXPECT_EQ(e.t.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(given_back_problem(e.t), "");
  EXPECT_TRUE(e.file_holds("shapes.bin", e.doc.bytes())) << "no float written on the way out";
}

}  // namespace
}  // namespace e2e
