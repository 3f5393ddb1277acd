/*
 * Turns a look into picture options and a screen into the rows of palette indexes that the
 * encoders write. The raster is rendered once at its own height, and any stretching is done with
 * row pointers alone, without copying pixels.
 */
#include "tools/picture_frame.h"

namespace endoom {

PictureOptions look_options(const vga::Look& look) {
  PictureOptions o;
  o.raster.cell_width = look.cell_width;
  o.raster.quit_row = look.quit_row;
  o.blink_centiseconds = vga::blink_centiseconds(look);
  return o;
}

int picture_width(const PictureOptions& options) { return vga::frame_width(options.raster); }

int picture_height(const PictureOptions& options) {
  const int height = vga::frame_height(options.raster);
  return options.aspect == vga::Aspect::Dos ? vga::four_by_three_height(picture_width(options)) : height;
}

PictureFrame::PictureFrame(const uint8_t* screen, const PictureOptions& options)
    : width(picture_width(options)),
      height(picture_height(options)),
      colours(options.raster.quit_row ? vga::kQuitColour + 1 : 16) {
  const int raster_height = vga::frame_height(options.raster);
  // Sized by the raster's height, not the picture's, and before any row pointer is taken, as a
  // later resize could move the pixels.
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(raster_height));
  vga::render_indexed(screen, options.raster, pixels_.data(), static_cast<size_t>(width));
  // A stretched picture's rows point at the rows they repeat.
  rows.resize(static_cast<size_t>(height));
  // With a raster of 400 rows and a height of 480, at least 80 entries repeat a row.
  for (int y = 0; y < height; ++y) {
    rows[static_cast<size_t>(y)] =
        pixels_.data() + static_cast<size_t>(vga::unstretched_row(y, raster_height, height)) * static_cast<size_t>(width);
  }
}

uint32_t picture_rgb(int colour) { return colour == vga::kQuitColour ? vga::kQuitGrey : vga::pc_rgb(colour); }

}  // namespace endoom
