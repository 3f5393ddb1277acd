// Binary text: the cells of a text screen, character and attribute, row
// after row of a known width, with nothing around them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "art/art_canvas.h"

namespace art {

// Draws every whole cell; width is at least 1. In an iCE picture bit 7 of
// the attribute picks a bright background, else it blinks.
void read_binary_text(const uint8_t* data, size_t size, long long width, bool ice, Canvas& canvas);

}  // namespace art
