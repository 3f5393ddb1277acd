// What a glyph becomes when a block is mirrored: the line-drawing pieces,
// half blocks, slashes and brackets turn with the picture; everything else,
// letters and digits among them, stays as it is. Each is its own inverse.
#pragma once
#include <cstdint>

uint8_t mirrored_left_right(uint8_t ch);
uint8_t mirrored_top_bottom(uint8_t ch);
