// Pictures made in memory for the tests, through the libraries' own
// writers: PNG (libpng), GIF (giflib), JPEG (libjpeg-turbo), and a screen
// as VGA text mode draws it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace support {

// Rows from the top, 4 bytes a pixel: red, green, blue, alpha.
struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

Rgba solid(int width, int height, uint32_t rgb, uint8_t alpha = 255);
// A picture with something in it, 320x200: red rising to the right, green
// downwards, blue on a diagonal and in a disc.
Rgba banded();
// The screen as the rasteriser draws it (cell width 8 or 9), opaque.
Rgba drawn_screen(const uint8_t* screen, int cell_width);

std::vector<uint8_t> png_of(const Rgba& picture);
// Each frame's colours must number at most 256; transparent: the index of a
// colour to mark transparent in the first frame, or -1; interlaced: the rows
// in GIF's four passes.
std::vector<uint8_t> gif_of(const std::vector<Rgba>& frames, int transparent = -1, bool interlaced = false);
std::vector<uint8_t> jpeg_of(const Rgba& picture, int quality);

}  // namespace support
