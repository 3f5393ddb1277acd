/*
 * Brings RGB values and xterm colour numbers down to the 16 PC colours: numbers below 16 are
 * renumbered directly, the others become RGB and go through the nearest-colour search.
 */
#include "art/nearest_colour.h"

#include <initializer_list>

#include "vga/palette.h"

namespace art {
namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

uint32_t xterm_rgb(int index) {
  if (index >= 232) {
    uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  // Index 208 gives i = 192, so levels 5, 2 and 0: red 255, green 135, blue 0.
  int i = index - 16;
  return static_cast<uint32_t>(kCubeLevels[i / 36]) << 16 | static_cast<uint32_t>(kCubeLevels[(i / 6) % 6]) << 8 |
         static_cast<uint32_t>(kCubeLevels[i % 6]);
}

}  // namespace

int nearest_pc_colour(uint32_t rgb) {
  int best = 0;
  long best_distance = -1;
  for (int colour = 0; colour < 16; ++colour) {
    uint32_t pc = vga::pc_rgb(colour);
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      long d = static_cast<long>((rgb >> shift) & 0xFF) - static_cast<long>((pc >> shift) & 0xFF);
      distance += d * d;
    }
    // A negative distance means nothing is chosen yet; the strict comparison keeps the lower
    // colour on a tie.
    if (best_distance < 0 || distance < best_distance) {
      best = colour;
      best_distance = distance;
    }
  }
  return best;
}

int pc_colour_of_xterm(int index) {
  // The swap of red and blue is its own inverse: pc_to_ansi also takes an
  // ANSI number to the PC's.
  if (index < 16) return (index & 8) | vga::pc_to_ansi(index & 7);
  return nearest_pc_colour(xterm_rgb(index));
}

}  // namespace art
