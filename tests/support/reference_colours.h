// The colours the tests hold the program to, written here from their
// definitions and never taken from the program: the PC text palette, its
// ANSI order, and xterm's 256-colour cube and grey ramp.
#pragma once
#include <cstdint>

namespace support {

inline constexpr uint32_t kPcPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The ANSI colour (SGR 30-37, then the bright 90-97) of each PC colour.
inline constexpr int kAnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// What xterm shows for a 256-colour index from 16 on. (libvterm's own
// palette has another cube, so its RGB for these is not what users see.)
constexpr uint32_t xterm256_rgb(int index) {
  constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  int i = index - 16;
  return static_cast<uint32_t>(levels[i / 36]) << 16 | static_cast<uint32_t>(levels[i / 6 % 6]) << 8 |
         static_cast<uint32_t>(levels[i % 6]);
}

// The squared distance between two colours.
constexpr long rgb_distance(uint32_t a, uint32_t b) {
  long d = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    long x = static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

// How far the nearest of xterm's colours 16-255 is from this one.
constexpr long nearest_xterm256_distance(uint32_t rgb) {
  long best = -1;
  for (int i = 16; i < 256; ++i)
    if (best < 0 || rgb_distance(rgb, xterm256_rgb(i)) < best) best = rgb_distance(rgb, xterm256_rgb(i));
  return best;
}

}  // namespace support
