// The glyph and colours of one cell whose picture, as VGA text mode draws
// it, is closest to the cell's pixels: the sum of squared OKLab distances
// over its pixels.
//
// For a glyph whose mask covers n of the cell's N pixels, with S the sum of
// the pixels under the mask and T the sum of all, the error of foreground f
// and background b is  sum|p|^2 - 2 f.S + n|f|^2 - 2 b.(T - S) + (N - n)|b|^2:
// the two colours are chosen apart, each in closed form from the sums, so
// every glyph of the set is tried.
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

class CellMatcher {
 public:
  // cell_width 8 or 9 (the 9th column as the hardware draws it).
  CellMatcher(int cell_width, const std::vector<uint8_t>& glyphs);

  int cell_width() const { return width_; }
  // pixels: cell_width x 16, rows from the top.
  CellChoice best(const Lab* pixels) const;

 private:
  int width_;
  std::vector<uint8_t> glyphs_;
  std::array<int, 256> counts_{};  // pixels under each glyph's mask
};

}  // namespace picture
