/*
 * Turns a PC text colour into the SGR parameters a terminal understands. choose_colour_depth picks
 * one of three forms from the environment's strings, and sgr_colour then writes that form: the
 * exact RGB, the closest entry of the 256-colour table, or one of the 16 basic codes. All of it is
 * computed from constant tables, so no state is kept between calls.
 */
#include "vga/palette.h"

#include <cstring>

namespace vga {
namespace {

constexpr uint32_t kPcRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The PC puts blue in bit 0 and red in bit 2; SGR colours the other way round.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The first step is 95 and the later ones 40, so a channel can't be mapped to its level by a plain
// division.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only s is folded, so word must be given in lower case; the same holds for contains_nocase.
bool equals_nocase(const char* s, const char* word) {
  for (; *s && *word; ++s, ++word)
    if (lower(*s) != *word) return false;
  return *s == '\0' && *word == '\0';
}

bool contains_nocase(const char* s, const char* word) {
  size_t n = std::strlen(word);
  for (; *s; ++s) {
    size_t i = 0;
    while (i < n && s[i] && lower(s[i]) == word[i]) ++i;
    if (i == n) return true;
  }
  return false;
}

// Takes 16-255 only. Index 124 gives i = 108: levels 3, 0, 0, which is 0xAF0000.
uint32_t xterm256_rgb(int index) {
  if (index >= 232) {
    uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
    return (v << 16) | (v << 8) | v;
  }
  int i = index - 16;
  return (static_cast<uint32_t>(kCubeLevels[i / 36]) << 16) |
         (static_cast<uint32_t>(kCubeLevels[(i / 6) % 6]) << 8) |
         static_cast<uint32_t>(kCubeLevels[i % 6]);
}

int put_number(unsigned n, char* out) {
  // Ten digits hold any 32-bit value. They come out lowest first and are reversed below; the
  // do-while makes 0 one digit.
  char digits[10];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  for (int i = 0; i < len; ++i) out[i] = digits[len - 1 - i];
  return len;
}

}  // namespace

ColourDepth choose_colour_depth(const char* term, const char* colorterm) {
  if (colorterm && (equals_nocase(colorterm, "truecolor") || equals_nocase(colorterm, "24bit")))
    return ColourDepth::TrueColour;
  if (term && (contains_nocase(term, "256color") || contains_nocase(term, "256colour")))
    return ColourDepth::Cube256;
  return ColourDepth::Basic16;
}

uint32_t pc_rgb(int colour) { return kPcRgb[colour & 15]; }

int pc_to_ansi(int colour) { return kPcToAnsi[colour & 7]; }

int nearest_xterm256(uint32_t rgb) {
  int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
      b = static_cast<int>(rgb & 0xFF);
  int best = 16;
  long best_distance = -1;
  for (int index = 16; index < 256; ++index) {
    uint32_t c = xterm256_rgb(index);
    long dr = r - static_cast<int>((c >> 16) & 0xFF), dg = g - static_cast<int>((c >> 8) & 0xFF),
         db = b - static_cast<int>(c & 0xFF);
    long distance = dr * dr + dg * dg + db * db;
    // A strict comparison keeps the lowest index on a tie. For 0xAA0000 the winner is 124, with
    // red 175 against 170 and a distance of 25.
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

// Writes from out[0] without a terminating zero. The longest form, such as "38;2;255;255;255",
// takes 16 bytes, so the caller's buffer needs at least that.
int sgr_colour(ColourDepth depth, int colour, bool background, char* out) {
  colour &= 15;
  int len = 0;
  switch (depth) {
    case ColourDepth::TrueColour: {
      uint32_t rgb = kPcRgb[colour];
      out[len++] = background ? '4' : '3';
      out[len++] = '8';
      out[len++] = ';';
      out[len++] = '2';
      for (int shift = 16; shift >= 0; shift -= 8) {
        out[len++] = ';';
        len += put_number((rgb >> shift) & 0xFF, out + len);
      }
      break;
    }
    case ColourDepth::Cube256:
      out[len++] = background ? '4' : '3';
      out[len++] = '8';
      out[len++] = ';';
      out[len++] = '5';
      out[len++] = ';';
      len += put_number(static_cast<unsigned>(nearest_xterm256(kPcRgb[colour])), out + len);
      break;
    case ColourDepth::Basic16: {
      // Bright colours have their own code ranges, 90-97 and 100-107. Foreground 12 is 90 +
      // kPcToAnsi[4] = 91.
      unsigned base = colour < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
      len += put_number(base + static_cast<unsigned>(kPcToAnsi[colour & 7]), out + len);
      break;
    }
  }
  return len;
}

}  // namespace vga
