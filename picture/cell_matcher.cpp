#include "picture/cell_matcher.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "vga/rom_font.h"

namespace picture {
namespace {

constexpr int kRows = vga::kGlyphRows;

// The 9th column shows the 8th for the line-drawing range, else background.
bool ninth_repeats(int glyph) { return glyph >= 0xC0 && glyph <= 0xDF; }

// Where a pixel's part of the cell is: columns in threes, rows in fours.
int block_of(int x, int y) { return (y / 4) * 3 + std::min(x / 3, 2); }

// How much the parts' means weigh against the pixels. At 2 the picture's
// shading and edges at a few pixels' scale (what the eye sees of a cell
// from a little way off) come through where single pixels can't follow.
constexpr float kPartsWeight = 2.0f;

}  // namespace

CellMatcher::CellMatcher(int cell_width, const std::vector<uint8_t>& glyphs)
    : width_(cell_width == 8 ? 8 : 9), glyphs_(glyphs) {
  int block_size[kBlocks] = {};
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < width_; ++x) ++block_size[block_of(x, y)];
  for (int k = 0; k < kBlocks; ++k) block_size_[static_cast<size_t>(k)] = static_cast<float>(block_size[k]);
  const float lambda = kPartsWeight;
  for (int g = 0; g < 256; ++g) {
    Shape& shape = shapes_[static_cast<size_t>(g)];
    int on[kBlocks] = {};
    for (int y = 0; y < kRows; ++y) {
      unsigned bits = vga::kRomFont[g * kRows + y];
      if (width_ == 9) bits = bits << 1 | (ninth_repeats(g) ? (bits & 1) : 0);
      for (int x = 0; x < width_; ++x) {
        if (bits >> (width_ - 1 - x) & 1) ++on[block_of(x, y)];
      }
    }
    float alpha = 0, beta = 0, gamma = 0;
    for (int k = 0; k < kBlocks; ++k) {
      shape.count += on[k];
      float n = static_cast<float>(block_size[k]), c = static_cast<float>(on[k]);
      shape.share[k] = c / n;
      alpha += c * c / n, beta += (n - c) * (n - c) / n, gamma += c * (n - c) / n;
    }
    const float pixels = static_cast<float>(width_ * kRows);
    shape.fg_square = static_cast<float>(shape.count) + lambda * alpha;
    shape.bg_square = pixels - static_cast<float>(shape.count) + lambda * beta;
    shape.cross = 2 * lambda * gamma;
  }
  for (int f = 0; f < 16; ++f) {
    const Lab& a = palette_colour(f).lab;
    square_[f] = a.l * a.l + a.a * a.a + a.b * a.b;
    for (int b = 0; b < 8; ++b) {
      const Lab& c = palette_colour(b).lab;
      dot_[f][b] = a.l * c.l + a.a * c.a + a.b * c.b;
    }
  }
}

template <class Visit>
void CellMatcher::each_glyph(const Lab* pixels, Visit&& visit) const {
  struct Sum {
    float l = 0, a = 0, b = 0;
  };
  // For each row, the sums of every subset of its left four and its right
  // four pixels: a glyph's row is then two lookups.
  Sum halves[kRows][2][16];
  Sum total, blocks[kBlocks];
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
    for (int x = 0; x < width_; ++x) {
      Sum& s = blocks[block_of(x, r)];
      s.l += row[x].l, s.a += row[x].a, s.b += row[x].b;
      total.l += row[x].l, total.a += row[x].a, total.b += row[x].b;
    }
  }
  const float lambda = kPartsWeight;
  for (uint8_t g : glyphs_) {
    const Shape& shape = shapes_[g];
    const uint8_t* font = &vga::kRomFont[g * kRows];
    // The pixels under the mask, and the blocks' sums weighted by how much
    // of each the mask covers.
    Sum on, covered;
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
    for (int k = 0; k < kBlocks; ++k) {
      float w = shape.share[k];
      covered.l += w * blocks[k].l, covered.a += w * blocks[k].a, covered.b += w * blocks[k].b;
    }
    // What the foreground and the background are matched against.
    Sum to_fg{on.l + lambda * covered.l, on.a + lambda * covered.a, on.b + lambda * covered.b};
    Sum to_bg{(total.l - on.l) + lambda * (total.l - covered.l), (total.a - on.a) + lambda * (total.a - covered.a),
              (total.b - on.b) + lambda * (total.b - covered.b)};
    float fg_cost[16], bg_cost[8];
    for (int f = 0; f < 16; ++f) {
      const Lab& c = palette_colour(f).lab;
      fg_cost[f] = shape.fg_square * square_[f] - 2 * (c.l * to_fg.l + c.a * to_fg.a + c.b * to_fg.b);
    }
    for (int b = 0; b < 8; ++b) {
      const Lab& c = palette_colour(b).lab;
      bg_cost[b] = shape.bg_square * square_[b] - 2 * (c.l * to_bg.l + c.a * to_bg.a + c.b * to_bg.b);
    }
    visit(g, fg_cost, bg_cost, shape.cross);
  }
}

CellChoice CellMatcher::best(const Lab* pixels) const {
  CellChoice choice;
  float best = std::numeric_limits<float>::infinity();
  each_glyph(pixels, [&](uint8_t g, const float* fg_cost, const float* bg_cost, float cross) {
    for (int f = 0; f < 16; ++f) {
      for (int b = 0; b < 8; ++b) {
        float cost = fg_cost[f] + bg_cost[b] + cross * dot_[f][b];
        if (cost < best) {
          best = cost;
          choice = {g, static_cast<uint8_t>(f), static_cast<uint8_t>(b)};
        }
      }
    }
  });
  return choice;
}

void CellMatcher::nearest(const Lab* pixels, int count, std::vector<Candidate>& out) const {
  out.clear();
  if (count < 1) return;
  // Kept unsorted; a pair enters only below the worst kept, so among equal
  // errors the earlier stays, as in best().
  struct Kept {
    float cost;
    int order;
    CellChoice choice;
  };
  std::vector<Kept> kept;
  kept.reserve(static_cast<size_t>(count));
  float worst = std::numeric_limits<float>::infinity();
  size_t worst_at = 0;
  int order = 0;
  each_glyph(pixels, [&](uint8_t g, const float* fg_cost, const float* bg_cost, float cross) {
    float costs[16][8];
    float lowest = std::numeric_limits<float>::infinity();
    for (int f = 0; f < 16; ++f)
      for (int b = 0; b < 8; ++b) {
        costs[f][b] = fg_cost[f] + bg_cost[b] + cross * dot_[f][b];
        lowest = std::min(lowest, costs[f][b]);
      }
    if (!(lowest < worst)) {
      order += 128;
      return;
    }
    for (int f = 0; f < 16; ++f) {
      for (int b = 0; b < 8; ++b, ++order) {
        const float cost = costs[f][b];
        if (!(cost < worst)) continue;
        Kept k{cost, order, {g, static_cast<uint8_t>(f), static_cast<uint8_t>(b)}};
        if (kept.size() < static_cast<size_t>(count)) {
          kept.push_back(k);
          if (kept.size() < static_cast<size_t>(count)) continue;
        } else {
          kept[worst_at] = k;
        }
        worst_at = 0;
        for (size_t i = 1; i < kept.size(); ++i)
          if (kept[i].cost > kept[worst_at].cost ||
              (kept[i].cost == kept[worst_at].cost && kept[i].order > kept[worst_at].order))
            worst_at = i;
        worst = kept[worst_at].cost;
      }
    }
  });
  std::sort(kept.begin(), kept.end(),
            [](const Kept& a, const Kept& b) { return a.cost < b.cost || (a.cost == b.cost && a.order < b.order); });
  // What every pair shares: the pixels' squares and the parts' means'.
  float shared = 0;
  float parts[kBlocks][3] = {};
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < width_; ++x) {
      const Lab& p = pixels[y * width_ + x];
      shared += p.l * p.l + p.a * p.a + p.b * p.b;
      float* s = parts[block_of(x, y)];
      s[0] += p.l, s[1] += p.a, s[2] += p.b;
    }
  for (int k = 0; k < kBlocks; ++k)
    shared += kPartsWeight * (parts[k][0] * parts[k][0] + parts[k][1] * parts[k][1] + parts[k][2] * parts[k][2]) /
              block_size_[static_cast<size_t>(k)];
  for (const Kept& k : kept) out.push_back({k.choice, std::max(0.0f, k.cost + shared)});
}

}  // namespace picture
