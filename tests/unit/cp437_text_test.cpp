// Whole strings between CP437 and UTF-8, and names escaped for printing.
#include <gtest/gtest.h>

#include <string>

#include "screen/escaped_text.h"
#include "vga/cp437.h"
#include "vga/cp437_text.h"

// A failed read still moves on by one byte, so a caller looping over a broken string always makes
// progress and meets the following bytes again on their own.
TEST(Cp437Text, Utf8IsReadOnlyInItsShortestWellFormedShape) {
  struct Case {
    std::string bytes;
    bool ok;
    uint32_t code_point;
    size_t length;  // how far the reader moves
  } cases[] = {
      {"A", true, 'A', 1},
      {"\xC3\xB1", true, 0xF1, 2},          // ñ
      {"\xE2\x95\x94", true, 0x2554, 3},    // ╔
      {"\xF0\x9F\x98\x80", true, 0x1F600, 4},
      {"\xC0\xAF", false, 0, 1},            // overlong /
      {"\xE0\x80\xAF", false, 0, 1},        // overlong
      {"\xED\xA0\x80", false, 0, 1},        // a surrogate
      {"\xF4\x90\x80\x80", false, 0, 1},    // past U+10FFFF
      {"\xE2\x95", false, 0, 1},            // cut short
      {"\x80", false, 0, 1},                // a stray continuation
      {"\xC3" "A", false, 0, 1},
      {"\xFF", false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    size_t at = 0;
    uint32_t cp = 0;
    EXPECT_EQ(vga::next_utf8(c.bytes, at, cp), c.ok);
    EXPECT_EQ(at, c.length);
    // The code point is compared just for good input; after a failure its value is not checked.
    if (c.ok) {
      EXPECT_EQ(cp, c.code_point);
    }
  }
}

// The reader has to find one code point filling the whole result, which shows that a single CP437
// byte never turns into two characters.
TEST(Cp437Text, EveryCharacterFrom32GoesToUtf8AndBack) {
  for (int ch = 32; ch < 256; ++ch) {
    std::string one(1, static_cast<char>(ch));
    std::string utf8 = vga::cp437_to_utf8(one);
    size_t at = 0;
    uint32_t cp = 0;
    ASSERT_TRUE(vga::next_utf8(utf8, at, cp)) << ch;
    EXPECT_EQ(cp, vga::cp437_to_unicode(static_cast<uint8_t>(ch))) << ch;
    EXPECT_EQ(at, utf8.size()) << ch;
    EXPECT_EQ(vga::utf8_to_cp437(utf8), one) << ch;
  }
  EXPECT_EQ(vga::cp437_to_utf8("ma\xA4" "ana.bin"), "ma\xC3\xB1" "ana.bin");
}

// One mark stands for one character or one undecodable byte: the three bytes of the first name's
// character give a single mark, while FF and the cut-short C3 give one each.
TEST(Cp437Text, WhatCp437LacksBecomesTheMissingMark) {
  EXPECT_EQ(vga::utf8_to_cp437("\xE6\x97\xA5.bin"), "?.bin");         // 日
  EXPECT_EQ(vga::utf8_to_cp437("a\x1b" "b\x07"), "a?b?");              // control characters
  EXPECT_EQ(vga::utf8_to_cp437("x\xFF\xC3"), "x??");                   // not UTF-8
  EXPECT_EQ(vga::utf8_to_cp437("\xE2\x95\x94\xE2\x95\x90"), "\xC9\xCD");  // ╔═
}

// An escape is a backslash, an x and two upper-case hex digits for each byte. The C1 character
// U+009B is well-formed UTF-8 but still a control, so both its bytes, C2 and 9B, are written out,
// while the two bytes of the letter in the second case stay. A backslash already in the name is
// left single.
TEST(EscapedText, ControlsAndBrokenBytesAreWrittenAsHex) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"pic.bin", "pic.bin"},
      {"ma\xC3\xB1" "ana.bin", "ma\xC3\xB1" "ana.bin"},           // printable UTF-8 stays
      {"a\x1b]0;owned\x07.bin", "a\\x1B]0;owned\\x07.bin"},      // sets no title
      {"\x1b[2J", "\\x1B[2J"},                                     // clears nothing
      {"line\nbreak\r", "line\\x0Abreak\\x0D"},
      {"del\x7f", "del\\x7F"},
      {"c1\xC2\x9B" "2J", "c1\\xC2\\x9B2J"},                     // C1 CSI in UTF-8
      {"raw\x9B" "2J", "raw\\x9B2J"},                              // the 8-bit CSI byte
      {"bad\xFF\xFE", "bad\\xFF\\xFE"},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped(c.in), c.out) << testing::PrintToString(c.in);
}
