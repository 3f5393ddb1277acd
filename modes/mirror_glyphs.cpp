/*
 * Expands two short pair lists into full 256-entry tables at compile time, so mirroring a glyph is
 * one array read. A pair is listed once and table_of writes both directions, which makes each
 * lookup undo itself.
 */
#include "modes/mirror_glyphs.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

using Pair = std::pair<uint8_t, uint8_t>;
using Table = std::array<uint8_t, 256>;

// CP437 pairs that swap when the picture turns over left to right:
// ┌┐ └┘ ├┤ ╔╗ ╚╝ ╠╣ ╒╕ ╓╖ ╘╛ ╙╜ ╞╡ ╟╢ ▌▐ / \ ( ) < > [ ] { }
constexpr Pair kLeftRight[] = {
    {0xDA, 0xBF}, {0xC0, 0xD9}, {0xC3, 0xB4}, {0xC9, 0xBB}, {0xC8, 0xBC}, {0xCC, 0xB9},
    {0xD5, 0xB8}, {0xD6, 0xB7}, {0xD4, 0xBE}, {0xD3, 0xBD}, {0xC6, 0xB5}, {0xC7, 0xB6},
    {0xDD, 0xDE}, {'/', '\\'},  {'(', ')'},   {'<', '>'},   {'[', ']'},   {'{', '}'},
};

// And top to bottom: ┌└ ┐┘ ┬┴ ╔╚ ╗╝ ╦╩ ╒╘ ╕╛ ╓╙ ╖╜ ╤╧ ╥╨ ▀▄ / \ .
constexpr Pair kTopBottom[] = {
    {0xDA, 0xC0}, {0xBF, 0xD9}, {0xC2, 0xC1}, {0xC9, 0xC8}, {0xBB, 0xBC}, {0xCB, 0xCA},
    {0xD5, 0xD4}, {0xB8, 0xBE}, {0xD6, 0xD3}, {0xB7, 0xBD}, {0xD1, 0xCF}, {0xD2, 0xD0},
    {0xDF, 0xDC}, {'/', '\\'},
};

template <std::size_t N>
constexpr Table table_of(const Pair (&pairs)[N]) {
  Table t{};
  // Start from identity, so a glyph in no pair maps to itself.
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
  for (const Pair& p : pairs) {
    // From {0xDA, 0xBF}, t[0xDA] becomes 0xBF and t[0xBF] becomes 0xDA; a glyph listed in two
    // pairs would lose this round trip.
    t[p.first] = p.second;
    t[p.second] = p.first;
  }
  return t;
}

constexpr Table kLeftRightTable = table_of(kLeftRight);
constexpr Table kTopBottomTable = table_of(kTopBottom);

}  // namespace

uint8_t mirrored_left_right(uint8_t ch) { return kLeftRightTable[ch]; }
uint8_t mirrored_top_bottom(uint8_t ch) { return kTopBottomTable[ch]; }
