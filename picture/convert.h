// A picture made into a block of text cells: scaled to the block's pixels
// (9x16 or 8x16 a cell), then each cell the glyph and colours that draw
// closest to it. No cell made blinks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/glyph_choice.h"
#include "picture/linear_scale.h"
#include "picture/picture.h"

namespace picture {

enum class Aspect : uint8_t {
  Square,  // the screen's pixels are square (720x400 shows 9:5)
  Dos,     // the whole screen shows 4:3, as a CRT showed it
};

enum class Dither : uint8_t {
  None,
  Diffuse,  // each cell's error, in linear light, carried to the cells after it (Floyd-Steinberg over cells)
};

struct ConvertOptions {
  int cell_width = 9;  // 8 or 9
  Fit fit = Fit::Contain;
  Aspect aspect = Aspect::Square;
  Glyphs glyphs = Glyphs::All;
  Dither dither = Dither::None;
};

// columns x rows cells, each its glyph then its attribute, row by row (as
// in video memory); columns and rows from 1 to 80 and 25.
std::vector<uint8_t> convert_picture(const Picture& picture, int columns, int rows, const ConvertOptions& options);

struct Converted {
  std::string error;  // empty when the cells were made
  std::vector<uint8_t> cells;
};
// The bytes of a PNG, JPEG or GIF file read and converted; a file that
// can't be read gives the reason and no cells.
Converted convert_picture_file(const uint8_t* data, size_t size, int columns, int rows, const ConvertOptions& options);

}  // namespace picture
