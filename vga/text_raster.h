// The text screen as VGA text mode 3 draws it: 80x25 cells of 9x16 pixels
// (720x400), or 8x16 (640x400) as DOOM's source ports draw it.
//
// A cell is its character byte and then its attribute byte, row by row, as
// in video memory. Columns 0-7 of a cell are the ROM font glyph's bits, bit
// 7 leftmost. The 9th column is the background, except for characters
// 0xC0-0xDF, whose 9th column repeats the 8th, so line-drawing glyphs join
// across cells. Attribute bits 0-3 are the foreground colour, 4-6 the
// background, 7 blink: in the hidden phase a blinking cell shows its
// background only. The cursor is scan lines 13 and 14 of its cell in the
// cell's foreground colour, drawn whichever the blink phase.
//
// Pixels are either RGB (3 bytes, red first) or palette indexes (1 byte,
// 0-15, the colours of vga/palette.h), rows from the top. `stride` is the
// bytes from one pixel row of the buffer to the next, at least the frame's
// width times the pixel size. Nothing here allocates, reads a file or keeps
// state between calls.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vga {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr size_t kTextScreenBytes = kTextColumns * kTextRows * 2;
constexpr int kCellHeight = 16;
constexpr int kCursorTopLine = 13, kCursorBottomLine = 14;

struct RasterOptions {
  int cell_width = 9;         // 9 or 8; any other value is taken as 9
  int scale = 1;              // each pixel as a scale x scale square; below 1 is 1
  bool blink_visible = true;  // the phase: blinking cells show their glyph
  bool cursor_shown = false;  // the cursor is drawn: its shape is not None and its phase is on
  int cursor_column = 0;      // 0-79; a cursor off the screen is not drawn
  int cursor_row = 0;         // 0-24
  bool quit_row = false;      // a 26th row under the screen: kQuitLine in kQuitColour on black
};

// The line a port draws under the screen, and its grey: palette index 16
// in indexed frames (beyond the 16 text colours), kQuitGrey in RGB ones.
constexpr const char* kQuitLine = "Press any key to quit.";
constexpr int kQuitColour = 16;
constexpr uint32_t kQuitGrey = 0x808080;

// The frame's size in pixels: 80 * cell width * scale by 25 (26 with the
// quit row) * 16 * scale.
int frame_width(const RasterOptions& options);
int frame_height(const RasterOptions& options);
// One cell's size in pixels.
int cell_pixel_width(const RasterOptions& options);
int cell_pixel_height(const RasterOptions& options);

// The whole screen into a frame at `pixels` (its top-left pixel), and the
// quit row under it when the options ask for it.
void render_rgb(const uint8_t* screen, const RasterOptions& options, uint8_t* pixels, size_t stride);
void render_indexed(const uint8_t* screen, const RasterOptions& options, uint8_t* pixels, size_t stride);

// Only cells [column, column + columns) x [row, row + rows), each at its own
// place in the whole frame at `pixels`; the rest of the frame is untouched.
// The rectangle is clipped to the screen.
void render_cells_rgb(const uint8_t* screen, const RasterOptions& options, int column, int row, int columns, int rows,
                      uint8_t* pixels, size_t stride);
void render_cells_indexed(const uint8_t* screen, const RasterOptions& options, int column, int row, int columns,
                          int rows, uint8_t* pixels, size_t stride);

// One cell with its top-left pixel at `at` (e.g. a locked region of a
// texture), whatever buffer that is in. Does nothing for a cell off the
// screen.
void render_cell_rgb(const uint8_t* screen, const RasterOptions& options, int column, int row, uint8_t* at,
                     size_t stride);

// The quit row alone, its top-left pixel at `at`.
void render_quit_row_rgb(const RasterOptions& options, uint8_t* at, size_t stride);

// Whether any cell has the blink bit: only then does the blink phase change
// the picture.
bool has_blinking_cell(const uint8_t* screen);

}  // namespace vga
