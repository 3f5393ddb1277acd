// The screen as a picture file, in a look (vga/looks.h): a PNG of one blink
// phase, and a GIF of the blink as it runs. Both are made in memory; the
// caller writes the bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "vga/looks.h"
#include "vga/text_raster.h"

namespace endoom {

struct PictureOptions {
  vga::RasterOptions raster;   // the cell width and the quit row are the look's
  int blink_centiseconds = 23;  // the look's blink phase, as a GIF counts
  vga::Aspect aspect = vga::Aspect::Square;
};

// The options of a look: its cells, its quit row and its blink.
PictureOptions look_options(const vga::Look& look);

// The picture's size in pixels: the raster's, or under Aspect::Dos as tall
// as a 4:3 display makes it.
int picture_width(const PictureOptions& options);
int picture_height(const PictureOptions& options);

// A palette PNG of the 16 text colours (4 bits a pixel; 8 with the quit
// row's grey as a 17th), in the options' blink phase (the cursor is not
// drawn). Empty only when memory runs out.
std::vector<uint8_t> png_picture(const uint8_t* screen, const PictureOptions& options);

// A GIF with the text colours as its palette: the visible phase, then the
// hidden one, each shown the look's blink and looping for ever; a screen
// with no blinking cell gives the one frame. The raster's blink phase is
// not used. Empty only when memory runs out.
std::vector<uint8_t> gif_picture(const uint8_t* screen, const PictureOptions& options);

}  // namespace endoom
