#include "picture/cell_matcher.h"

#include <bit>
#include <limits>

#include "vga/rom_font.h"

namespace picture {
namespace {

constexpr int kRows = vga::kGlyphRows;

// The 9th column shows the 8th for the line-drawing range, else background.
bool ninth_repeats(int glyph) { return glyph >= 0xC0 && glyph <= 0xDF; }

struct Sum {
  double l = 0, a = 0, b = 0;
};

// min over the colours [0, count) of  n|c|^2 - 2 c.s ; its colour.
inline double cheapest(const Sum& s, int n, int count, int& which) {
  double best = std::numeric_limits<double>::infinity();
  for (int c = 0; c < count; ++c) {
    const Lab& p = palette_colour(c).lab;
    double squared = static_cast<double>(p.l) * p.l + static_cast<double>(p.a) * p.a + static_cast<double>(p.b) * p.b;
    double cost = n * squared - 2 * (p.l * s.l + p.a * s.a + p.b * s.b);
    if (cost < best) best = cost, which = c;
  }
  return best;
}

}  // namespace

CellMatcher::CellMatcher(int cell_width, const std::vector<uint8_t>& glyphs)
    : width_(cell_width == 8 ? 8 : 9), glyphs_(glyphs) {
  for (int g = 0; g < 256; ++g) {
    int n = 0;
    for (int r = 0; r < kRows; ++r) {
      uint8_t bits = vga::kRomFont[g * kRows + r];
      n += std::popcount(static_cast<unsigned>(bits));
      if (width_ == 9 && ninth_repeats(g)) n += bits & 1;
    }
    counts_[static_cast<size_t>(g)] = n;
  }
}

CellChoice CellMatcher::best(const Lab* pixels) const {
  // For each row, the sums of every subset of its left four and its right
  // four pixels: a glyph's row is then two lookups.
  Sum halves[kRows][2][16];
  Sum total;
  for (int r = 0; r < kRows; ++r) {
    const Lab* row = pixels + r * width_;
    for (int half = 0; half < 2; ++half) {
      Sum* subsets = halves[r][half];
      subsets[0] = {};
      for (int mask = 1; mask < 16; ++mask) {
        int low = mask & -mask;  // bit 3 is the half's leftmost pixel
        int x = half * 4 + (3 - std::countr_zero(static_cast<unsigned>(low)));
        const Sum& rest = subsets[mask ^ low];
        subsets[mask] = {rest.l + row[x].l, rest.a + row[x].a, rest.b + row[x].b};
      }
    }
    for (int x = 0; x < width_; ++x) total.l += row[x].l, total.a += row[x].a, total.b += row[x].b;
  }
  const int pixel_count = width_ * kRows;
  CellChoice choice;
  double best = std::numeric_limits<double>::infinity();
  for (uint8_t g : glyphs_) {
    const uint8_t* font = &vga::kRomFont[g * kRows];
    Sum on;
    const bool ninth = width_ == 9 && ninth_repeats(g);
    for (int r = 0; r < kRows; ++r) {
      const Sum& left = halves[r][0][font[r] >> 4];
      const Sum& right = halves[r][1][font[r] & 15];
      on.l += left.l + right.l, on.a += left.a + right.a, on.b += left.b + right.b;
      if (ninth && (font[r] & 1)) {
        const Lab& p = pixels[r * width_ + 8];
        on.l += p.l, on.a += p.a, on.b += p.b;
      }
    }
    const int n = counts_[g];
    Sum off{total.l - on.l, total.a - on.a, total.b - on.b};
    int fg = 0, bg = 0;
    double cost = cheapest(on, n, 16, fg) + cheapest(off, pixel_count - n, 8, bg);
    if (cost < best) {
      best = cost;
      choice = {g, static_cast<uint8_t>(fg), static_cast<uint8_t>(bg)};
    }
  }
  return choice;
}

}  // namespace picture
