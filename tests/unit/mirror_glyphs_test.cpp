// The mirror table as a whole: what every one of the 256 glyphs becomes
// when a block turns over left to right and top to bottom.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "modes/mirror_glyphs.h"

namespace {

// The line-drawing pieces 0xB3-0xDA by their arms: 0 none, 1 single,
// 2 double.
struct Arms {
  int up, down, left, right;
  bool operator==(const Arms&) const = default;
};
constexpr Arms kLineArms[] = {
    {1, 1, 0, 0},  // B3 │
    {1, 1, 1, 0},  // B4 ┤
    {1, 1, 2, 0},  // B5 ╡
    {2, 2, 1, 0},  // B6 ╢
    {0, 2, 1, 0},  // B7 ╖
    {0, 1, 2, 0},  // B8 ╕
    {2, 2, 2, 0},  // B9 ╣
    {2, 2, 0, 0},  // BA ║
    {0, 2, 2, 0},  // BB ╗
    {2, 0, 2, 0},  // BC ╝
    {2, 0, 1, 0},  // BD ╜
    {1, 0, 2, 0},  // BE ╛
    {0, 1, 1, 0},  // BF ┐
    {1, 0, 0, 1},  // C0 └
    {1, 0, 1, 1},  // C1 ┴
    {0, 1, 1, 1},  // C2 ┬
    {1, 1, 0, 1},  // C3 ├
    {0, 0, 1, 1},  // C4 ─
    {1, 1, 1, 1},  // C5 ┼
    {1, 1, 0, 2},  // C6 ╞
    {2, 2, 0, 1},  // C7 ╟
    {2, 0, 0, 2},  // C8 ╚
    {0, 2, 0, 2},  // C9 ╔
    {2, 0, 2, 2},  // CA ╩
    {0, 2, 2, 2},  // CB ╦
    {2, 2, 0, 2},  // CC ╠
    {0, 0, 2, 2},  // CD ═
    {2, 2, 2, 2},  // CE ╬
    {1, 0, 2, 2},  // CF ╧
    {2, 0, 1, 1},  // D0 ╨
    {0, 1, 2, 2},  // D1 ╤
    {0, 2, 1, 1},  // D2 ╥
    {2, 0, 0, 1},  // D3 ╙
    {1, 0, 0, 2},  // D4 ╘
    {0, 1, 0, 2},  // D5 ╒
    {0, 2, 0, 1},  // D6 ╓
    {2, 2, 1, 1},  // D7 ╫
    {1, 1, 2, 2},  // D8 ╪
    {1, 0, 1, 0},  // D9 ┘
    {0, 1, 0, 1},  // DA ┌
};
constexpr int kFirstLine = 0xB3, kLastLine = 0xDA;

// The piece with these arms.
int line_piece(const Arms& arms) {
  for (int ch = kFirstLine; ch <= kLastLine; ++ch) {
    if (kLineArms[ch - kFirstLine] == arms) return ch;
  }
  return -1;
}

using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;

// The pairs outside the line-drawing set that turn over.
const Pairs kOtherLeftRight = {{0xDD, 0xDE}, {'/', '\\'}, {'(', ')'}, {'<', '>'}, {'[', ']'}, {'{', '}'}};
const Pairs kOtherTopBottom = {{0xDF, 0xDC}, {'/', '\\'}};

// Every glyph's image: the line pieces by their arms, the other pairs
// swapped, everything else itself.
std::array<int, 256> expected(bool left_right) {
  std::array<int, 256> want{};
  for (int ch = 0; ch < 256; ++ch) want[static_cast<size_t>(ch)] = ch;
  for (int ch = kFirstLine; ch <= kLastLine; ++ch) {
    Arms a = kLineArms[ch - kFirstLine];
    Arms turned = left_right ? Arms{a.up, a.down, a.right, a.left} : Arms{a.down, a.up, a.left, a.right};
    want[static_cast<size_t>(ch)] = line_piece(turned);
  }
  for (auto [a, b] : left_right ? kOtherLeftRight : kOtherTopBottom) {
    want[a] = b;
    want[b] = a;
  }
  return want;
}

struct Mirror {
  const char* name;
  uint8_t (*turn)(uint8_t);
  bool left_right;
};
const Mirror kMirrors[] = {{"left-right", mirrored_left_right, true}, {"top-bottom", mirrored_top_bottom, false}};

}  // namespace

TEST(MirrorGlyphs, EachMirrorTwiceGivesEveryByteBack) {
  for (const Mirror& m : kMirrors) {
    for (int ch = 0; ch < 256; ++ch) {
      uint8_t b = static_cast<uint8_t>(ch);
      EXPECT_EQ(m.turn(m.turn(b)), b) << m.name << " of " << ch;
    }
  }
}

TEST(MirrorGlyphs, TheListedPairsSwap) {
  // As they are written for the user, each pair both ways.
  const Pairs left_right = {{0xDA, 0xBF}, {0xC0, 0xD9}, {0xC3, 0xB4}, {0xC9, 0xBB}, {0xC8, 0xBC}, {0xCC, 0xB9},
                            {0xD5, 0xB8}, {0xD6, 0xB7}, {0xD4, 0xBE}, {0xD3, 0xBD}, {0xDD, 0xDE}, {'/', '\\'},
                            {'(', ')'},   {'<', '>'},   {'[', ']'},   {'{', '}'},   {0xC6, 0xB5}, {0xC7, 0xB6}};
  const Pairs top_bottom = {{0xDA, 0xC0}, {0xBF, 0xD9}, {0xC2, 0xC1}, {0xC9, 0xC8}, {0xBB, 0xBC},
                            {0xCB, 0xCA}, {0xD5, 0xD4}, {0xB8, 0xBE}, {0xD6, 0xD3}, {0xB7, 0xBD},
                            {0xDF, 0xDC}, {'/', '\\'},  {0xD1, 0xCF}, {0xD2, 0xD0}};
  for (auto [a, b] : left_right) {
    EXPECT_EQ(mirrored_left_right(a), b) << int(a);
    EXPECT_EQ(mirrored_left_right(b), a) << int(b);
  }
  for (auto [a, b] : top_bottom) {
    EXPECT_EQ(mirrored_top_bottom(a), b) << int(a);
    EXPECT_EQ(mirrored_top_bottom(b), a) << int(b);
  }
}

TEST(MirrorGlyphs, LettersAndDigitsNeverChange) {
  for (const Mirror& m : kMirrors) {
    for (int ch = 0; ch < 256; ++ch) {
      bool letter_or_digit = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
      if (!letter_or_digit) continue;
      EXPECT_EQ(m.turn(static_cast<uint8_t>(ch)), ch) << m.name << " of '" << char(ch) << "'";
    }
  }
}

TEST(MirrorGlyphs, EveryLinePieceTurnsIntoThePieceWithItsArmsTurned) {
  for (const Mirror& m : kMirrors) {
    std::array<int, 256> want = expected(m.left_right);
    for (int ch = kFirstLine; ch <= kLastLine; ++ch) {
      ASSERT_NE(want[static_cast<size_t>(ch)], -1) << "the arms table lacks a piece";
      EXPECT_EQ(m.turn(static_cast<uint8_t>(ch)), want[static_cast<size_t>(ch)]) << m.name << " of " << std::hex << ch;
    }
  }
}

// Outside the line-drawing set only the half blocks, slashes and brackets
// turn.
TEST(MirrorGlyphs, NothingElseTurns) {
  for (const Mirror& m : kMirrors) {
    std::array<int, 256> want = expected(m.left_right);
    for (int ch = 0; ch < 256; ++ch) {
      if (ch >= kFirstLine && ch <= kLastLine) continue;
      EXPECT_EQ(m.turn(static_cast<uint8_t>(ch)), want[static_cast<size_t>(ch)]) << m.name << " of " << std::hex << ch;
    }
  }
}
