// Colours as the matcher weighs them: sRGB bytes to linear light, linear
// light to OKLab, where a distance is close to how different two colours
// look.
#pragma once
#include <cstdint>

namespace picture {

struct Lab {
  float l, a, b;
};

// 0-255 sRGB to 0-1 linear light.
float linear_of(uint8_t srgb);
// 0-1 linear light to 0-255 sRGB, rounded.
uint8_t srgb_of(float linear);
Lab oklab(float r, float g, float b);

// PC colour 0-15 in linear light and in OKLab.
struct PaletteColour {
  float linear[3];
  Lab lab;
};
const PaletteColour& palette_colour(int colour);

}  // namespace picture
