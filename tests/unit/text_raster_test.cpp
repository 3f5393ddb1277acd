// The screen as VGA text mode draws it, cell by cell, against the font's
// own bits.
#include "vga/text_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "vga/rom_font.h"

namespace {

using vga::RasterOptions;

bool font_bit(uint8_t ch, int line, int x) { return vga::kRomFont[ch * 16 + line] >> (7 - x) & 1; }

// Whether some line of the glyph has its 8th column lit: only then can its
// 9th column tell "repeats the 8th" from "background".
bool has_lit_8th_column(uint8_t ch) {
  for (int line = 0; line < 16; ++line)
    if (font_bit(ch, line, 7)) return true;
  return false;
}

// What the 9th column of a cell shows. None is for cells 8 wide; Repeats is VGA's rule for
// characters 0xC0 to 0xDF, which lets horizontal lines join across cells.
enum class Ninth { None, Background, Repeats };
// BackgroundOnly is for a cell with the blink bit set, drawn in the hidden phase.
enum class Shows { Glyph, BackgroundOnly };

struct CellCase {
  const char* name;
  // In the attribute, bit 7 is blink, bits 4 to 6 the background and the low four bits the
  // foreground. 0x9E blinks in colour 14, 0xFFFF55, on colour 1, 0x0000AA. With bit 7 taken for
  // blink, the background is one of the first eight colours.
  uint8_t character, attribute;
  int cell_width, scale;
  bool blink_visible;
  Ninth ninth;
  Shows shows;
  // Written out in each case and not worked out from the attribute, so the renderer's own decoding
  // is not repeated here.
  uint32_t foreground, background;  // as RGB
};

// Some cases are pairs that differ in one thing: 'Z' in 0x9E is drawn in both blink phases, and so
// is 'M' in 0x8F. 'W' in 0x0A has no blink bit and must show its glyph even in the hidden phase.
constexpr CellCase kCellCases[] = {
    {"LetterOnBlue", 'M', 0x1F, 9, 1, true, Ninth::Background, Shows::Glyph, 0xFFFFFF, 0x0000AA},
    {"LineDrawingJoins", 0xC4, 0x07, 9, 1, true, Ninth::Repeats, Shows::Glyph, 0xAAAAAA, 0x000000},
    {"LastOfTheJoiningRange", 0xDF, 0x4E, 9, 1, true, Ninth::Repeats, Shows::Glyph, 0xFFFF55, 0xAA0000},
    {"FullBlockJoins", 0xDB, 0x02, 9, 1, true, Ninth::Repeats, Shows::Glyph, 0x00AA00, 0x000000},
    {"ShadeDoesNotJoin", 0xB0, 0x3C, 9, 1, true, Ninth::Background, Shows::Glyph, 0xFF5555, 0x00AAAA},
    {"JustBeforeTheRangeDoesNotJoin", 0xB2, 0x70, 9, 1, true, Ninth::Background, Shows::Glyph, 0x000000, 0xAAAAAA},
    {"AfterTheRangeDoesNotJoin", 0xF4, 0x0B, 9, 1, true, Ninth::Background, Shows::Glyph, 0x55FFFF, 0x000000},
    {"BlinkVisiblePhase", 'Z', 0x9E, 9, 1, true, Ninth::Background, Shows::Glyph, 0xFFFF55, 0x0000AA},
    {"BlinkHiddenPhase", 'Z', 0x9E, 9, 1, false, Ninth::Background, Shows::BackgroundOnly, 0xFFFF55, 0x0000AA},
    {"BlinkJoiningHiddenPhase", 0xC4, 0xE1, 9, 1, false, Ninth::Repeats, Shows::BackgroundOnly, 0x0000AA, 0xAA5500},
    {"BlinkOnBlackVisible", 'M', 0x8F, 9, 1, true, Ninth::Background, Shows::Glyph, 0xFFFFFF, 0x000000},
    {"BlinkOnBlackHidden", 'M', 0x8F, 9, 1, false, Ninth::Background, Shows::BackgroundOnly, 0xFFFFFF, 0x000000},
    {"BlinkOnBlackDarkGrey", 0xDB, 0x88, 9, 1, true, Ninth::Repeats, Shows::Glyph, 0x555555, 0x000000},
    {"NotBlinkingShowsInHiddenPhase", 'W', 0x0A, 9, 1, false, Ninth::Background, Shows::Glyph, 0x55FF55, 0x000000},
    {"EightWideLetter", 'A', 0x1F, 8, 1, true, Ninth::None, Shows::Glyph, 0xFFFFFF, 0x0000AA},
    {"EightWideLineDrawing", 0xC4, 0x5D, 8, 1, true, Ninth::None, Shows::Glyph, 0xFF55FF, 0xAA00AA},
    {"ScaleTwoJoining", 0xCD, 0x6B, 9, 2, true, Ninth::Repeats, Shows::Glyph, 0x55FFFF, 0xAA5500},
    {"ScaleTwoShade", 0xB1, 0x19, 9, 2, true, Ninth::Background, Shows::Glyph, 0x5555FF, 0x0000AA},
    {"ScaleThreeEightWide", 0x01, 0x2F, 8, 3, true, Ninth::None, Shows::Glyph, 0xFFFFFF, 0x00AA00},
};

// Makes GoogleTest name the case in a failure instead of dumping its bytes.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

// Where the cell under test sits, with other cells all round it.
constexpr int kColumn = 41, kRow = 12;

std::vector<uint8_t> screen_with(uint8_t ch, uint8_t attr) {
  std::vector<uint8_t> s(vga::kTextScreenBytes);
  for (size_t i = 0; i < s.size(); i += 2) {
    s[i] = static_cast<uint8_t>(0xDB - (i / 2) % 3);  // blocks and shades, unlike any case
    // 0x4C and 0x4D in turn, both without the blink bit, so the neighbours look the same in either
    // phase.
    s[i + 1] = static_cast<uint8_t>(0x4C + (i / 2) % 2);
  }
  // Columns and rows count from 0 in these tests: the cell starts at byte (12 * 80 + 41) * 2 =
  // 2002.
  s[(kRow * 80 + kColumn) * 2] = ch;
  s[(kRow * 80 + kColumn) * 2 + 1] = attr;
  return s;
}

// Expects three bytes a pixel, red first, and rows with no padding between them. In a frame 720
// wide, pixel (2, 1) starts at byte (720 + 2) * 3 = 2166.
uint32_t rgb_at(const std::vector<uint8_t>& frame, int width, int x, int y) {
  size_t at = (static_cast<size_t>(y) * width + x) * 3;
  return static_cast<uint32_t>(frame[at]) << 16 | frame[at + 1] << 8 | frame[at + 2];
}

// What pixel (x, y) of the cell must be at scale 1, from the font.
uint32_t expected_pixel(const CellCase& c, int x, int y) {
  // Comes before the glyph is looked at, because a hidden glyph that joins must lose its 9th
  // column too.
  if (c.shows == Shows::BackgroundOnly) return c.background;
  bool lit;
  if (x < 8) {
    lit = font_bit(c.character, y, x);
  } else {
    // Column 8 takes the bit of column 7 or stays background. It is asked for only when the cell
    // is 9 wide.
    lit = c.ninth == Ninth::Repeats && font_bit(c.character, y, 7);
  }
  return lit ? c.foreground : c.background;
}

class CellPixels : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellPixels, EveryPixelIsTheFontsBitInTheCellsColours) {
  const CellCase& c = GetParam();
  RasterOptions o;
  o.cell_width = c.cell_width;
  o.scale = c.scale;
  o.blink_visible = c.blink_visible;
  const int cell_w = c.cell_width, width = 80 * cell_w * c.scale, height = 400 * c.scale;
  ASSERT_EQ(vga::frame_width(o), width);
  ASSERT_EQ(vga::frame_height(o), height);
  ASSERT_EQ(vga::cell_pixel_width(o), cell_w * c.scale);
  ASSERT_EQ(vga::cell_pixel_height(o), 16 * c.scale);
  if (c.ninth == Ninth::Background) {
    ASSERT_TRUE(has_lit_8th_column(c.character)) << "this case could not tell the 9th column's rule";
  }

  std::vector<uint8_t> screen = screen_with(c.character, c.attribute);
  // 0x111111 is none of the sixteen colours, so a pixel that still holds it was never drawn. The
  // undrawn count below rests on this.
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3, 0x11);
  vga::render_rgb(screen.data(), o, frame.data(), static_cast<size_t>(width) * 3);

  const int left = kColumn * cell_w * c.scale, top = kRow * 16 * c.scale;
  int wrong = 0;
  for (int y = 0; y < 16 * c.scale; ++y) {
    for (int x = 0; x < cell_w * c.scale; ++x) {
      // Dividing by the scale leads back to the font's pixel: at scale 2, pixels 2 and 3 both
      // belong to column 1.
      uint32_t want = expected_pixel(c, x / c.scale, y / c.scale);
      uint32_t got = rgb_at(frame, width, left + x, top + y);
      // The count goes up only on a mismatch and runs on to the end, but just the first five are
      // printed.
      if (got != want && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // Every other pixel is the other cells' own: the glyph stays in its cell.
  std::vector<uint8_t> other = screen_with(' ', 0x00);
  std::vector<uint8_t> other_frame(frame.size(), 0x11);
  // The neighbours are the same as in the first frame and only the tested cell differs, so any
  // difference outside it is a glyph running over its edge.
  vga::render_rgb(other.data(), o, other_frame.data(), static_cast<size_t>(width) * 3);
  int outside = 0, undrawn = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (rgb_at(frame, width, x, y) == 0x111111) ++undrawn;
      bool in_cell = x >= left && x < left + cell_w * c.scale && y >= top && y < top + 16 * c.scale;
      if (!in_cell && rgb_at(frame, width, x, y) != rgb_at(other_frame, width, x, y)) ++outside;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(undrawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellPixels, ::testing::ValuesIn(kCellCases),
                         [](const ::testing::TestParamInfo<CellCase>& row) { return std::string(row.param.name); });

// The palette indexes are the same picture as the RGB pixels.
TEST(TextRaster, IndexedFrameIsTheRgbFrameThroughThePalette) {
  // The usual sixteen text colours in attribute order. Entry 6 is brown, 0xAA5500, and breaks the
  // pattern of the others.
  constexpr uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  std::vector<uint8_t> screen(vga::kTextScreenBytes);
  for (size_t i = 0; i < screen.size(); i += 2) {
    // Cell n gets character n and attribute 7n + 3, each cut to a byte. As 7 is odd, the first 256
    // cells go through every attribute once, blinking ones included.
    screen[i] = static_cast<uint8_t>(i / 2);
    screen[i + 1] = static_cast<uint8_t>(i / 2 * 7 + 3);
  }
  for (bool visible : {true, false}) {
    RasterOptions o;
    o.blink_visible = visible;
    const int w = vga::frame_width(o), h = vga::frame_height(o);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3), index(static_cast<size_t>(w) * h);
    vga::render_rgb(screen.data(), o, rgb.data(), static_cast<size_t>(w) * 3);
    // One byte a pixel here, so the stride is w, where the RGB call needs w * 3.
    vga::render_indexed(screen.data(), o, index.data(), static_cast<size_t>(w));
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t i = index[static_cast<size_t>(y) * w + x];
        // The range check comes first, so a bad index is counted and never used to read past the
        // palette.
        if (i > 15 || kPalette[i] != rgb_at(rgb, w, x, y)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "blink " << (visible ? "visible" : "hidden");
  }
}

class Cursor : public ::testing::Test {
 protected:
  std::vector<uint8_t> screen = screen_with('A', 0x9E);  // blinking yellow on blue
  RasterOptions o;
  // Sized for the default options, cells 9 wide at scale 1. A test that changes the width or scale
  // needs another buffer, and render() and at() hold the same 720.
  std::vector<uint8_t> frame = std::vector<uint8_t>(720 * 400 * 3);

  void render() { vga::render_rgb(screen.data(), o, frame.data(), 720 * 3); }
  // x counts from the left edge of the tested cell, so 9 to 17 reach into the cell to its right.
  uint32_t at(int x, int line) { return rgb_at(frame, 720, kColumn * 9 + x, kRow * 16 + line); }
};

TEST_F(Cursor, IsScanLines13And14InTheForegroundWhicheverTheBlinkPhase) {
  o.cursor_shown = true;
  o.cursor_column = kColumn;
  o.cursor_row = kRow;
  for (bool visible : {true, false}) {
    o.blink_visible = visible;
    render();
    for (int line = 0; line < 16; ++line) {
      for (int x = 0; x < 9; ++x) {
        uint32_t want;
        // The cursor covers all nine columns, and it is still there in the phase that hides the
        // blinking letter.
        if (line == 13 || line == 14) {
          want = 0xFFFF55;
        } else if (!visible) {
          want = 0x0000AA;
        } else {
          // The x < 8 test must come first, as font_bit takes only 0 to 7. 'A' does not join, so
          // its 9th column is background.
          want = (x < 8 && font_bit('A', line, x)) ? 0xFFFF55 : 0x0000AA;
        }
        ASSERT_EQ(at(x, line), want) << "pixel " << x << "," << line << " blink " << visible;
      }
    }
  }
}

TEST_F(Cursor, HiddenOrElsewhereLeavesTheCellAsItIs) {
  screen[(kRow * 80 + kColumn + 1) * 2] = ' ';
  // A blank in the same two colours but without blink, so that only the cursor can put yellow in
  // this cell.
  screen[(kRow * 80 + kColumn + 1) * 2 + 1] = 0x1E;
  o.blink_visible = false;
  render();
  // Kept from before the cursor is switched on, to compare with the last render.
  std::vector<uint8_t> without = frame;
  o.cursor_shown = true;
  o.cursor_column = kColumn + 1;
  o.cursor_row = kRow;
  render();
  for (int line = 0; line < 16; ++line)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(at(x, line), 0x0000AAu);
  for (int x = 9; x < 18; ++x) {  // it is drawn in the cell it is in
    EXPECT_EQ(at(x, 12), 0x0000AAu);
    EXPECT_EQ(at(x, 13), 0xFFFF55u);
    EXPECT_EQ(at(x, 14), 0xFFFF55u);
    EXPECT_EQ(at(x, 15), 0x0000AAu);
  }
  // Columns end at 79. Worked out as a plain offset, column 80 of row 12 would be the first cell
  // of row 13, and the cursor must not appear there.
  o.cursor_column = 80;  // off the screen: nowhere
  render();
  EXPECT_TRUE(frame == without);
}

TEST(TextRaster, CellsRedrawOnlyTheirRectangleAndMatchTheWholeFrame) {
  std::vector<uint8_t> before = screen_with('A', 0x1F), after = before;
  for (int r = 3; r < 6; ++r)
    for (int c = 10; c < 14; ++c) {
      // Changes columns 10 to 13 of rows 3 to 5, the same rectangle that render_cells_rgb is given
      // below as column, row, width and height.
      after[(r * 80 + c) * 2] = static_cast<uint8_t>(0xC0 + c);
      after[(r * 80 + c) * 2 + 1] = static_cast<uint8_t>(0x21 + r);
    }
  RasterOptions o;
  o.scale = 2;
  const int w = vga::frame_width(o), h = vga::frame_height(o);
  const size_t stride = static_cast<size_t>(w) * 3;
  std::vector<uint8_t> whole(stride * h), part(stride * h);
  vga::render_rgb(after.data(), o, whole.data(), stride);
  vga::render_rgb(before.data(), o, part.data(), stride);
  std::vector<uint8_t> old_part = part;
  // part still shows the old screen. It can equal whole only if the call redraws the full
  // rectangle and leaves the rest intact.
  vga::render_cells_rgb(after.data(), o, 10, 3, 4, 3, part.data(), stride);
  EXPECT_TRUE(part == whole);
  // Without this, the test would also pass if the change made no visible difference.
  EXPECT_TRUE(part != old_part);

  // One cell into its own small buffer, as into a locked piece of a texture.
  std::vector<uint8_t> cell(18 * 32 * 3);
  // The cell, 9 * 2 by 16 * 2 pixels, is drawn from the buffer's own origin, with a stride of 18 *
  // 3 bytes and not the frame's.
  vga::render_cell_rgb(after.data(), o, 12, 4, cell.data(), 18 * 3);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 18; ++x)
      ASSERT_EQ(rgb_at(cell, 18, x, y), rgb_at(whole, w, 12 * 18 + x, 4 * 32 + y)) << x << "," << y;

  // A rectangle past the screen's edges is clipped, never written outside.
  std::vector<uint8_t> guarded(stride * h + 64, 0x5A);
  vga::render_cells_rgb(after.data(), o, -5, -5, 200, 200, guarded.data(), stride);
  // Adding the start to INT_MAX would overflow an int, so the clipping has to cope with counts
  // this large. It redraws the same cells, and the frame must still equal whole.
  vga::render_cells_rgb(after.data(), o, 5, 3, INT_MAX, INT_MAX, guarded.data(), stride);
  // Compares only the frame's length; the 64 bytes after it are checked for their 0x5A next.
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), guarded.begin()));
  for (size_t i = stride * h; i < guarded.size(); ++i) ASSERT_EQ(guarded[i], 0x5A);
}

TEST(TextRaster, BlinkingCellsAreFoundByTheirBlinkBitAlone) {
  std::vector<uint8_t> screen(vga::kTextScreenBytes, 0x7F);  // characters 0x7F too: no bit 7 in an attribute
  EXPECT_FALSE(vga::has_blinking_cell(screen.data()));
  screen[0] = 0x80;  // a character with bit 7 set is no blink
  EXPECT_FALSE(vga::has_blinking_cell(screen.data()));
  // The attribute of the very last cell, so the search has to reach the end of the screen.
  screen[3999] = 0x80;
  EXPECT_TRUE(vga::has_blinking_cell(screen.data()));
}

}  // namespace
