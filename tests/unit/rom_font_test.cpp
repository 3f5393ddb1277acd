// The committed ROM font is the one Debian's seabios package ships, and
// looks like the VGA font.
#include "vga/rom_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr const char* kBios = "/usr/share/seabios/vgabios-stdvga.bin";

TEST(RomFont, IsTheFontInsideSeabiosVgaBios) {
  std::ifstream in(kBios, std::ios::binary);
  if (!in) GTEST_SKIP() << kBios << " is not installed (Debian package seabios)";
  std::vector<uint8_t> bios((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Found by its start, as the extraction script finds it.
  const uint8_t start[] = {0, 0, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                           0, 0, 0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E};
  auto at = std::search(bios.begin(), bios.end(), std::begin(start), std::end(start));
  ASSERT_NE(at, bios.end()) << "no font in " << kBios;
  ASSERT_GE(bios.end() - at, static_cast<long>(vga::kRomFontBytes));
  EXPECT_TRUE(std::equal(at, at + vga::kRomFontBytes, vga::kRomFont));
}

// A few glyphs whose shape anyone can check by eye.
TEST(RomFont, HasTheVgaShapes) {
  auto row = [](int ch, int line) { return vga::kRomFont[ch * 16 + line]; };
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(row(0, line), 0x00) << line;     // glyph 0 is blank
    EXPECT_EQ(row(' ', line), 0x00) << line;   // and so is the space
    EXPECT_EQ(row(0xDB, line), 0xFF) << line;  // the full block is full
  }
  EXPECT_EQ(row(0xC4, 7), 0xFF);  // the horizontal line runs edge to edge
  EXPECT_EQ(row(0xC4, 6), 0x00);
  EXPECT_EQ(row('A', 7), 0xFE);   // A's bar
  EXPECT_EQ(row(0xB0, 0), 0x11);  // light shade
  EXPECT_EQ(row(0xB0, 1), 0x44);
}

}  // namespace
