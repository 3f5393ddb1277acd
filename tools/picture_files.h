// The screen as a picture file, as VGA text mode draws it: a PNG of one
// blink phase, and a GIF of the blink as it runs. Both are made in memory;
// the caller writes the bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "vga/text_raster.h"

namespace endoom {

// An 8-bit palette PNG of the 16 text colours, in the options' blink phase
// (the cursor is not drawn). Empty only when memory runs out.
std::vector<uint8_t> png_picture(const uint8_t* screen, const vga::RasterOptions& options);

// How long each blink phase shows in the GIF: 16 frames of 70 Hz is 229 ms,
// and a GIF counts in hundredths.
constexpr int kBlinkPhaseCentiseconds = 23;

// A GIF with the 16 colours as its palette: the visible phase, then the
// hidden one, each shown kBlinkPhaseCentiseconds and looping for ever; a
// screen with no blinking cell gives the one frame. options' blink phase
// is not used. Empty only when memory runs out.
std::vector<uint8_t> gif_picture(const uint8_t* screen, const vga::RasterOptions& options);

}  // namespace endoom
