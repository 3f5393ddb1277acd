// Stamp styles in block mode: T steps opaque, transparent, under. A block
// holding a dark shade at its corner and blanks elsewhere is stamped over
// a light-shade texture with a drawn letter in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/modes_state.h"
#include "screen/document_cover.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

constexpr uint8_t kTexture = 0xB0, kTextureAttr = 0x1E;  // ░ yellow on blue
constexpr uint8_t kDark = 0xB2, kDarkAttr = 0x4F;        // ▓ white on red

// The texture everywhere; at (3, 3)-(5, 4) the block: ▓ at its top-left,
// blanks of three kinds (32, 0, 255) in other colours elsewhere; a drawn
// 'X' at (31, 11), where the block's blank at (+1, +1) will land.
Screen picture() {
  Screen s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = kTexture;
    s[i * 2 + 1] = kTextureAttr;
  }
  const uint8_t blanks[] = {' ', 0, 0xFF};
  for (int row = 3; row <= 4; ++row)
    for (int col = 3; col <= 5; ++col) set_cell(s, col, row, blanks[(col + row) % 3], 0x70);
  set_cell(s, 3, 3, kDark, kDarkAttr);
  set_cell(s, 31, 11, 'X', 0x0C);
  // A blank of the document inside where the block lands: under it, the
  // block's blank shows.
  set_cell(s, 32, 11, ' ', 0x07);
  return s;
}

// Block mode, the block lifted, the style keys, a stamp at (30, 10).
Script stamp_with(const std::string& style_keys) {
  Script s = Script().key(alt('b'));
  s = then(s, drag({{3, 3}, {5, 4}}));
  s.text(style_keys);
  s.move(30, 10);
  s = then(s, drag({{30, 10}}));
  s.move(60, 20);
  return s;
}

struct StyleCase {
  const char* name;
  std::string keys;
  // What (30, 10) the ▓, (31, 11) the 'X', (32, 11) the document's blank,
  // and (31, 10) the texture show after the stamp.
  uint8_t corner, letter, doc_blank, texture;
  uint8_t doc_blank_attr;  // the document's blank keeps 0x07 or takes the block's 0x70
  friend void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }
};

class StampStyles : public ::testing::TestWithParam<StyleCase> {
 protected:
  WorkDir dir;
};

TEST_P(StampStyles, WriteTheirCells) {
  const StyleCase& c = GetParam();
  const Screen doc = picture();
  run_on(doc, stamp_with(c.keys));
  const Screen now = document();
  EXPECT_EQ(ch_of(now, 30, 10), c.corner);
  EXPECT_EQ(ch_of(now, 31, 11), c.letter);
  EXPECT_EQ(ch_of(now, 32, 11), c.doc_blank);
  EXPECT_EQ(ch_of(now, 31, 10), c.texture);
  EXPECT_EQ(attr_of(now, 32, 11), c.doc_blank_attr);
  if (c.corner == kDark) {
    EXPECT_EQ(attr_of(now, 30, 10), kDarkAttr);
  }
}

// Stamped at (30, 10): (30, 10) takes the ▓, (31, 10) the blank 0, (31,
// 11) the blank 255 and (32, 11) the blank 32.
INSTANTIATE_TEST_SUITE_P(
    Styles, StampStyles,
    ::testing::Values(
        // Every cell: the blanks cover the texture and the letter.
        StyleCase{"Opaque", "", kDark, 0xFF, ' ', 0, 0x70},
        // The blanks are passed over: the ▓ lands, the texture and the 'X' stay.
        StyleCase{"Transparent", "t", kDark, 'X', ' ', kTexture, 0x07},
        // Only the document's blanks are written: the ▓ goes behind the
        // texture, and lands only on the document's blank.
        StyleCase{"Under", "tT", kTexture, 'X', ' ', kTexture, 0x70},
        StyleCase{"BackToOpaque", "ttt", kDark, 0xFF, ' ', 0, 0x70}),
    [](const auto& p) { return std::string(p.param.name); });

// The style steps whether or not a copy floats, and lasts for the run:
// Insert brings the copy back in it.
TEST(StampStyle, StepsWithoutAFloatAndInsertKeepsIt) {
  WorkDir dir;
  const Screen doc = picture();
  Script s = Script().key(alt('b')).text("t");
  s = then(s, drag({{3, 3}, {5, 4}}));
  s.key(kEsc).key(kInsert).move(30, 10);
  s = then(s, drag({{30, 10}}));
  s.move(60, 20);
  run_on(doc, s);
  EXPECT_EQ(modes_state.stamp_style, StampStyle::Transparent);
  EXPECT_EQ(ch_of(document(), 30, 10), kDark);
  EXPECT_EQ(ch_of(document(), 31, 11), 'X') << "the blanks passed over";
}

// The floating copy shows what a stamp will leave, but is no part of the
// document.
TEST(StampStyle, TheFloatShowsItAndIsNoPartOfTheDocument) {
  WorkDir dir;
  const Screen doc = picture();
  Script s = Script().key(alt('b'));
  s = then(s, drag({{3, 3}, {5, 4}}));
  s.text("t").move(30, 10);
  run_on(doc, s);
  EXPECT_EQ(support::char_at(31, 11), 'X') << "shown through the float's blank";
  EXPECT_EQ(support::char_at(30, 10), kDark);
  Screen under(4000);
  copy_document(under.data());
  EXPECT_EQ(under, doc) << "nothing stamped yet: the float covers the document";
}

}  // namespace
