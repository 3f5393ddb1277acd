// The glyph and colours of one cell whose picture, as VGA text mode draws
// it, is closest to the cell's pixels, in OKLab: the sum of the squared
// distances of its pixels, plus twice that of the means of its twelve parts
// (three across, four down, 3x4 pixels each) weighted by their sizes.
//
// For a glyph covering n of the cell's N pixels, with S the sum of the
// pixels under its mask and T the sum of all, the pixels' error of
// foreground f and background b is
//   sum|p|^2 - 2 f.S + n|f|^2 - 2 b.(T - S) + (N - n)|b|^2,
// and the parts' error, with c_k of part k's n_k pixels under the mask and
// P_k the sum of its pixels, is sum_k |P_k - c_k f - (n_k - c_k) b|^2 / n_k:
// both are quadratic in f and b with coefficients from those sums, so each
// of the 16 x 8 pairs costs a few products and every glyph of the set is
// tried.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "picture/oklab.h"

namespace picture {

struct CellChoice {
  uint8_t glyph = 32;
  uint8_t foreground = 0;  // 0-15
  uint8_t background = 0;  // 0-7: nothing chosen blinks
  uint8_t attribute() const { return static_cast<uint8_t>(background << 4 | foreground); }
};

struct Candidate {
  CellChoice choice;
  float error = 0;  // the whole error, pixels and parts, >= 0 up to rounding
};

class CellMatcher {
 public:
  // cell_width 8 or 9 (the 9th column as the hardware draws it).
  CellMatcher(int cell_width, const std::vector<uint8_t>& glyphs);

  int cell_width() const { return width_; }
  // pixels: cell_width x 16, rows from the top.
  CellChoice best(const Lab* pixels) const;
  // The count closest choices, closest first; the first is best()'s.
  void nearest(const Lab* pixels, int count, std::vector<Candidate>& out) const;

 private:
  static constexpr int kBlocks = 12;  // the cell's parts: 3 across, 4 down
  struct Shape {
    int count = 0;                 // pixels under the mask
    std::array<float, kBlocks> share{};  // of each part, the mask's share
    // The coefficients of |f|^2, |b|^2 and f.b in the error.
    float fg_square = 0, bg_square = 0, cross = 0;
  };
  // Calls visit(glyph, fg_cost, bg_cost, cross) for each glyph of the set:
  // a pair's error, less what every pair shares, is
  // fg_cost[f] + bg_cost[b] + cross * dot_[f][b].
  template <class Visit>
  void each_glyph(const Lab* pixels, Visit&& visit) const;
  int width_;
  std::array<float, kBlocks> block_size_{};
  std::vector<uint8_t> glyphs_;
  std::array<Shape, 256> shapes_{};
  float square_[16] = {};
  float dot_[16][8] = {};
};

}  // namespace picture
