/*
 * Turns the character and attribute bytes of an 80x25 text screen into pixels, as RGB or as
 * palette indexes. The render functions choose the pixel format by a template argument; draw_cells
 * clips a rectangle to the screen and walks it, draw_cell splits the two bytes of a cell, and
 * draw_glyph paints its scan lines. The quit row has no screen memory behind it and goes straight
 * to draw_glyph. The caller owns the buffer, which must hold frame_width by frame_height pixels
 * when a whole frame is drawn.
 */
#include "vga/text_raster.h"

#include <algorithm>
#include <cstring>

#include "vga/palette.h"
#include "vga/rom_font.h"

namespace vga {
namespace {

// The sizes and the drawing both read the options through these two, so a cell width of 7 or a
// scale of 0 counts as 9 and 1 in both.
int width_of(const RasterOptions& o) { return o.cell_width == 8 ? 8 : 9; }
int scale_of(const RasterOptions& o) { return o.scale < 1 ? 1 : o.scale; }

// The cell's pixels of one scan line, bit (width - 1 - x) for pixel x.
unsigned line_bits(uint8_t character, int line, int width) {
  unsigned bits = kRomFont[character * kGlyphRows + line];
  // With 9 pixels a font row of 0xFF becomes 0x1FF for character 0xC4, joining its neighbour, but
  // 0x1FE for 'A'.
  if (width == 8) return bits;
  // The 9th column: the 8th again for the line-drawing range, else background.
  return bits << 1 | ((character >= 0xC0 && character <= 0xDF) ? (bits & 1) : 0);
}

struct Rgb {
  uint8_t c[3];
};

Rgb rgb_of(int colour) {
  // The quit grey is not one of the 16 colours pc_rgb knows, so it is picked out first.
  uint32_t v = colour == kQuitColour ? kQuitGrey : pc_rgb(colour);
  return {{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}};
}

// Pixel writers: one for each pixel format.
struct RgbPixels {
  static constexpr size_t kSize = 3;
  static void put(uint8_t* at, int colour, int count) {
    Rgb rgb = rgb_of(colour);
    for (int i = 0; i < count; ++i, at += 3) std::memcpy(at, rgb.c, 3);
  }
};

struct IndexedPixels {
  static constexpr size_t kSize = 1;
  static void put(uint8_t* at, int colour, int count) { std::memset(at, colour, static_cast<size_t>(count)); }
};

// One cell's glyph (or none) in two colours, and the cursor's lines.
template <typename Pixels>
void draw_glyph(const RasterOptions& o, uint8_t character, bool glyph_shown, int foreground, int background,
                bool cursor_here, uint8_t* at, size_t stride) {
  const int width = width_of(o), scale = scale_of(o);
  const size_t line_bytes = static_cast<size_t>(width * scale) * Pixels::kSize;
  for (int line = 0; line < kGlyphRows; ++line) {
    unsigned bits = 0;
    // Tested before the glyph, so the cursor also shows in a cell whose blink phase hides the
    // character. At width 9 the bits are 0x1FF: a full line of foreground.
    if (cursor_here && line >= kCursorTopLine && line <= kCursorBottomLine) {
      bits = (1u << width) - 1;
    } else if (glyph_shown) {
      bits = line_bits(character, line, width);
    }
    uint8_t* out = at + static_cast<size_t>(line * scale) * stride;
    // Runs of one colour are written at once.
    int x = 0;
    while (x < width) {
      bool on = bits >> (width - 1 - x) & 1;
      // Pixel x itself starts the run, so x moves on each time. Bits 0x1FE at width 9 give a run
      // of 8 foreground pixels, then one of 1 background pixel.
      int run = 1;
      while (x + run < width && static_cast<bool>(bits >> (width - 1 - x - run) & 1) == on) ++run;
      Pixels::put(out + static_cast<size_t>(x * scale) * Pixels::kSize, on ? foreground : background, run * scale);
      x += run;
    }
    // The first pixel row is copied for the rest of the scale. The copy is one cell wide, so
    // neighbouring cells in the buffer stay as they are.
    for (int copy = 1; copy < scale; ++copy) std::memcpy(out + static_cast<size_t>(copy) * stride, out, line_bytes);
  }
}

template <typename Pixels>
void draw_cell(const uint8_t* screen, const RasterOptions& o, int column, int row, uint8_t* at, size_t stride) {
  if (column < 0 || column >= kTextColumns || row < 0 || row >= kTextRows) return;
  // Column 3 of row 2 is cell 163: its character is at byte 326, its attribute at 327.
  const size_t cell = static_cast<size_t>(row * kTextColumns + column) * 2;
  const uint8_t character = screen[cell], attribute = screen[cell + 1];
  const bool glyph_shown = !(attribute & 0x80) || o.blink_visible;
  const bool cursor_here = o.cursor_shown && o.cursor_column == column && o.cursor_row == row;
  // Attribute 0x9E is foreground 14 on background 1: the mask 0x07 keeps the blink bit out of the
  // background.
  draw_glyph<Pixels>(o, character, glyph_shown, attribute & 0x0F, (attribute >> 4) & 0x07, cursor_here, at, stride);
}

// The quit line from the row's first cell, the rest of the row black.
template <typename Pixels>
void draw_quit_row(const RasterOptions& o, uint8_t* at, size_t stride) {
  const size_t cell_bytes = static_cast<size_t>(cell_pixel_width(o)) * Pixels::kSize;
  const size_t length = std::strlen(kQuitLine);
  for (int column = 0; column < kTextColumns; ++column) {
    // Columns past the text are drawn as blanks, not skipped, so what the buffer held there is
    // painted over.
    uint8_t character = static_cast<size_t>(column) < length ? static_cast<uint8_t>(kQuitLine[column]) : ' ';
    draw_glyph<Pixels>(o, character, true, kQuitColour, 0, false, at + static_cast<size_t>(column) * cell_bytes, stride);
  }
}

template <typename Pixels>
void draw_cells(const uint8_t* screen, const RasterOptions& o, int column, int row, int columns, int rows,
                uint8_t* pixels, size_t stride) {
  // In long long: a rectangle "to the end" may be given as INT_MAX wide.
  int left = column < 0 ? 0 : column, top = row < 0 ? 0 : row;
  // Reckoned from the column as given, not from the clipped one: column -2 with 5 columns draws
  // cells 0 to 2. A count of zero or less draws nothing.
  int right = static_cast<int>(std::min<long long>(kTextColumns, static_cast<long long>(column) + columns));
  int bottom = static_cast<int>(std::min<long long>(kTextRows, static_cast<long long>(row) + rows));
  const size_t cell_bytes = static_cast<size_t>(cell_pixel_width(o)) * Pixels::kSize;
  const size_t row_offset = static_cast<size_t>(cell_pixel_height(o)) * stride;
  for (int r = top; r < bottom; ++r) {
    for (int c = left; c < right; ++c) {
      draw_cell<Pixels>(screen, o, c, r,
                        pixels + static_cast<size_t>(r) * row_offset + static_cast<size_t>(c) * cell_bytes, stride);
    }
  }
}

}  // namespace

int cell_pixel_width(const RasterOptions& options) { return width_of(options) * scale_of(options); }
int cell_pixel_height(const RasterOptions& options) { return kCellHeight * scale_of(options); }
int frame_width(const RasterOptions& options) { return kTextColumns * cell_pixel_width(options); }
int frame_height(const RasterOptions& options) {
  return (kTextRows + (options.quit_row ? 1 : 0)) * cell_pixel_height(options);
}

void render_rgb(const uint8_t* screen, const RasterOptions& options, uint8_t* pixels, size_t stride) {
  draw_cells<RgbPixels>(screen, options, 0, 0, kTextColumns, kTextRows, pixels, stride);
  // The quit row starts below the 25 text rows, 400 pixel rows down at scale 1.
  if (options.quit_row) draw_quit_row<RgbPixels>(options, pixels + kTextRows * cell_pixel_height(options) * stride, stride);
}

void render_indexed(const uint8_t* screen, const RasterOptions& options, uint8_t* pixels, size_t stride) {
  draw_cells<IndexedPixels>(screen, options, 0, 0, kTextColumns, kTextRows, pixels, stride);
  if (options.quit_row) {
    draw_quit_row<IndexedPixels>(options, pixels + kTextRows * cell_pixel_height(options) * stride, stride);
  }
}

void render_quit_row_rgb(const RasterOptions& options, uint8_t* at, size_t stride) {
  draw_quit_row<RgbPixels>(options, at, stride);
}

void render_cells_rgb(const uint8_t* screen, const RasterOptions& options, int column, int row, int columns, int rows,
                      uint8_t* pixels, size_t stride) {
  draw_cells<RgbPixels>(screen, options, column, row, columns, rows, pixels, stride);
}

void render_cells_indexed(const uint8_t* screen, const RasterOptions& options, int column, int row, int columns,
                          int rows, uint8_t* pixels, size_t stride) {
  draw_cells<IndexedPixels>(screen, options, column, row, columns, rows, pixels, stride);
}

void render_cell_rgb(const uint8_t* screen, const RasterOptions& options, int column, int row, uint8_t* at,
                     size_t stride) {
  draw_cell<RgbPixels>(screen, options, column, row, at, stride);
}

bool has_blinking_cell(const uint8_t* screen) {
  // Starts at 1 to read attributes only: a character byte such as 0xC4 has bit 7 set too, without
  // blinking.
  for (size_t i = 1; i < kTextScreenBytes; i += 2) {
    if (screen[i] & 0x80) return true;
  }
  return false;
}

}  // namespace vga
