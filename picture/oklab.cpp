/*
 * Converts between sRGB bytes, linear light and OKLab, and holds the 16 PC colours in both of the
 * latter. The byte table and the palette are built on first use inside functions, so palette() can
 * call linear_of() whatever the order in which the program's statics are set up.
 */
#include "picture/oklab.h"

#include <array>
#include <cmath>

#include "vga/palette.h"

namespace picture {
namespace {

float decode(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

const std::array<float, 256>& linear_table() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = decode(static_cast<float>(i) / 255.0f);
    return t;
  }();
  return table;
}

const std::array<PaletteColour, 16>& palette() {
  static const std::array<PaletteColour, 16> colours = [] {
    std::array<PaletteColour, 16> p{};
    for (int i = 0; i < 16; ++i) {
      uint32_t rgb = vga::pc_rgb(i);
      PaletteColour& c = p[static_cast<size_t>(i)];
      // Shifts of 16, 8 and 0 take red, green and blue; the cast drops the bits above.
      for (int k = 0; k < 3; ++k) c.linear[k] = linear_of(static_cast<uint8_t>(rgb >> (16 - 8 * k)));
      c.lab = oklab(c.linear[0], c.linear[1], c.linear[2]);
    }
    return p;
  }();
  return colours;
}

}  // namespace

float linear_of(uint8_t srgb) { return linear_table()[srgb]; }

uint8_t srgb_of(float linear) {
  // Clamped first, so the rounded result fits a byte: 0.5 gives about 0.735, then 188.
  float v = linear <= 0.0f ? 0.0f : linear >= 1.0f ? 1.0f : linear;
  float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  return static_cast<uint8_t>(std::lround(s * 255.0f));
}

// Björn Ottosson's OKLab, from linear sRGB.
Lab oklab(float r, float g, float b) {
  float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// The mask keeps the index inside the table: 17 reads colour 1.
const PaletteColour& palette_colour(int colour) { return palette()[static_cast<size_t>(colour & 15)]; }

}  // namespace picture
