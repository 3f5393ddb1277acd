// A picture's palette indexes, row by row, as both picture files write them:
// the raster of the screen, its rows repeated when the aspect stretches it.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/picture_files.h"
#include "vga/palette.h"

namespace endoom {

struct PictureFrame {
  PictureFrame(const uint8_t* screen, const PictureOptions& options);
  int width, height;
  int colours;                   // the palette entries used: 16, or 17 with the quit row's grey
  std::vector<uint8_t*> rows;    // `height` rows of `width` indexes

 private:
  std::vector<uint8_t> pixels_;  // the raster, unstretched
};

// 0xRRGGBB of palette index `colour`: the 16 text colours, then the grey.
uint32_t picture_rgb(int colour);

}  // namespace endoom
