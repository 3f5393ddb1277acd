/*
 * Swaps the candidates picked for text cells so that the screen, seen slightly blurred, matches
 * the picture's structure better by SSIM. The Refiner's constructor builds blurred luma planes of
 * the picture and of the screen as picked; run() sweeps the cells, refine_cell() tries each cell's
 * near-best candidates, and similarity() scores them. A candidate's effect is summed from cached
 * blurred glyphs instead of redrawing the screen. A winning swap updates the screen plane and the
 * picks at once, so later cells are judged against it. Each cell's candidates must come closest
 * first, and its pick must be a valid index among them.
 */
#include "picture/structure_refine.h"

#include <algorithm>
#include <cmath>

#include "picture/oklab.h"
#include "vga/palette.h"
#include "vga/rom_font.h"

namespace picture {
namespace {

constexpr int kCellHeight = vga::kGlyphRows;
// The luma is blurred by a Gaussian of 2 pixels (as text is seen from a
// little way off) and compared in windows of a Gaussian of 1.5.
constexpr int kBlurRadius = 6;
constexpr int kWindowRadius = 5;
// SSIM's constants for 0-255 luma.
constexpr float kC1 = 6.5025f, kC2 = 58.5225f;
// A candidate may be this much further than the closest one: above it the
// colours and shading drift from the picture's (the mean difference of
// colour grows) faster than the structure is won.
constexpr float kErrorFactor = 1.25f;
// Two looks at each cell: the second sees its neighbours' changes.
constexpr int kSweeps = 2;
// SSIM weighed over the cell and this many pixels round it, at every
// second pixel each way (the blurred luma changes slowly).
constexpr int kMargin = 3;
constexpr int kStep = 2;

std::vector<float> gaussian(double sigma, int radius) {
  std::vector<float> k(static_cast<size_t>(2 * radius + 1));
  float sum = 0;
  for (int i = -radius; i <= radius; ++i)
    sum += k[static_cast<size_t>(i + radius)] = static_cast<float>(std::exp(-i * i / (2 * sigma * sigma)));
  // Weights that add up to 1 leave a flat area's luma unchanged by the blur.
  for (float& v : k) v /= sum;
  return k;
}

// A separable blur, the edges repeated.
std::vector<float> blurred(const std::vector<float>& in, int width, int height, const std::vector<float>& k) {
  const int radius = static_cast<int>(k.size() / 2);
  const size_t w = static_cast<size_t>(width);
  std::vector<float> across(in.size()), out(in.size(), 0.0f), padded(w + 2 * static_cast<size_t>(radius));
  for (int y = 0; y < height; ++y) {
    const float* row = &in[static_cast<size_t>(y) * w];
    // The row is copied with its end pixels repeated on both sides, so the loop over the weights
    // needs no clamp.
    for (int x = -radius; x < width + radius; ++x) padded[static_cast<size_t>(x + radius)] = row[std::clamp(x, 0, width - 1)];
    float* to = &across[static_cast<size_t>(y) * w];
    for (int x = 0; x < width; ++x) {
      float v = 0;
      for (size_t i = 0; i < k.size(); ++i) v += k[i] * padded[static_cast<size_t>(x) + i];
      to[x] = v;
    }
  }
  for (int y = 0; y < height; ++y) {
    float* to = &out[static_cast<size_t>(y) * w];
    for (int i = -radius; i <= radius; ++i) {
      const float weight = k[static_cast<size_t>(i + radius)];
      const float* from = &across[static_cast<size_t>(std::clamp(y + i, 0, height - 1)) * w];
      for (size_t x = 0; x < w; ++x) to[x] += weight * from[x];
    }
  }
  return out;
}

float luma_of(uint32_t rgb) {
  return 0.299f * static_cast<float>(rgb >> 16 & 255) + 0.587f * static_cast<float>(rgb >> 8 & 255) +
         0.114f * static_cast<float>(rgb & 255);
}

// The sRGB byte of a linear value, by the thresholds between bytes.
class SrgbBytes {
 public:
  // limits_[i] is the linear value midway between bytes i and i + 1, so a conversion takes a
  // search instead of a pow.
  SrgbBytes() {
    for (int i = 0; i < 255; ++i) {
      float s = (static_cast<float>(i) + 0.5f) / 255.0f;
      limits_[static_cast<size_t>(i)] = s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    }
  }
  // Counts the limits at or below the value: 0.0002 has passed the first (about 0.00015) but not
  // the second (about 0.00046), so it is byte 1. Values below 0 give 0 and values above 1 give
  // 255.
  float byte(float linear) const {
    return static_cast<float>(std::upper_bound(limits_, limits_ + 255, linear) - limits_);
  }

 private:
  float limits_[255];
};

// Works on the blurred luma of the picture (x_) and of the screen as now picked (y_). It refers to
// the caller's candidates and picks, which must outlive it, and edits the picks in place.
class Refiner {
 public:
  Refiner(const LinearFrame& frame, int columns, int rows, int cell_width, const std::vector<Candidate>& candidates,
          int count, std::vector<uint8_t>& picks)
      : w_(frame.width), h_(frame.height), columns_(columns), rows_(rows), cw_(cell_width),
        candidates_(candidates), count_(count), picks_(picks),
        blur_(gaussian(2.0, kBlurRadius)), window_(gaussian(1.5, kWindowRadius)) {
    for (int c = 0; c < 16; ++c) colour_luma_[c] = luma_of(vga::pc_rgb(c));
    const size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
    std::vector<float> target(n), shown(n);
    SrgbBytes bytes;
    for (size_t i = 0; i < n; ++i)
      target[i] = 0.299f * bytes.byte(frame.rgb[i * 3]) + 0.587f * bytes.byte(frame.rgb[i * 3 + 1]) +
                  0.114f * bytes.byte(frame.rgb[i * 3 + 2]);
    x_ = blurred(target, w_, h_, blur_);
    std::vector<float> xx(n);
    for (size_t i = 0; i < n; ++i) xx[i] = x_[i] * x_[i];
    mx_ = blurred(x_, w_, h_, window_);
    vx_ = blurred(xx, w_, h_, window_);
    // The mean of the squares less the square of the mean is the variance. The picture never
    // changes, so mx_ and vx_ are computed just here.
    for (size_t i = 0; i < n; ++i) vx_[i] -= mx_[i] * mx_[i];
    for (int row = 0; row < rows_; ++row)
      for (int column = 0; column < columns_; ++column) draw(shown, column, row, chosen(column, row));
    // The only full blur of the screen; afterwards refine_cell() patches y_ round each cell that
    // changes.
    y_ = blurred(shown, w_, h_, blur_);
  }

  void run() {
    // A cell is looked at again only when a change came within its reach.
    std::vector<uint8_t> due(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 1);
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
      int changed = 0;
      for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
          uint8_t& d = due[static_cast<size_t>(row * columns_ + column)];
          if (!d) continue;
          // Cleared before the look, so that a later neighbour's change can mark the cell again
          // for the next sweep. Marked cells still ahead are seen in this sweep.
          d = 0;
          if (!refine_cell(column, row)) continue;
          ++changed;
          // A change shows 6 pixels beyond its cell, and a neighbour's score reads 3 + 5 = 8
          // pixels beyond its own, so cells less than 14 pixels apart affect each other. With
          // cells 8 wide, that takes in the second column away (a gap of 8) but not the third
          // (16). Wider blurs or margins would need a wider loop.
          for (int r = std::max(0, row - 1); r <= std::min(rows_ - 1, row + 1); ++r)
            for (int c = std::max(0, column - 2); c <= std::min(columns_ - 1, column + 2); ++c)
              if (r != row || c != column) due[static_cast<size_t>(r * columns_ + c)] = 1;
        }
      // Without a change nothing was marked, so another sweep would find no cell due.
      if (changed == 0) break;
    }
  }

 private:
  const CellChoice& chosen(int column, int row) const {
    // Candidates lie count_ to a cell, cells row by row: with 80 columns and a count of 8, column
    // 2 of row 1 is cell 82, whose candidates start at 656.
    size_t cell = static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    return candidates_[cell * static_cast<size_t>(count_) + picks_[cell]].choice;
  }

  // The glyph's pixels in the cell, the 9th column as the hardware draws it.
  bool lit(int glyph, int x, int y) const {
    unsigned bits = vga::kRomFont[glyph * kCellHeight + y];
    // The top bit is the leftmost pixel. At width 9 the row moves up one bit, and the freed lowest
    // bit is the 9th column: a row of 0x01 becomes 0x03 for glyph 0xC4, which repeats its 8th
    // column, but 0x02 for glyph 0x41, whose 9th stays blank.
    if (cw_ == 9) bits = bits << 1 | ((glyph >= 0xC0 && glyph <= 0xDF) ? (bits & 1) : 0);
    return bits >> (cw_ - 1 - x) & 1;
  }

  void draw(std::vector<float>& shown, int column, int row, const CellChoice& c) const {
    for (int y = 0; y < kCellHeight; ++y)
      for (int x = 0; x < cw_; ++x)
        shown[static_cast<size_t>(row * kCellHeight + y) * static_cast<size_t>(w_) + static_cast<size_t>(column * cw_ + x)] =
            colour_luma_[lit(c.glyph, x, y) ? c.foreground : c.background];
  }

  // The blurred luma of a glyph's pixels lit at 1 in the cell (kOnes: the
  // whole cell), over the blur's reach; cells away from the frame's edges
  // share one table.
  static constexpr int kOnes = 256;
  const float* spread_of(int glyph) {
    std::vector<float>* slot;
    // Relies on refine_cell() having set the cell and its rectangles. Away from the edges no
    // clamping occurs, so one result serves all such cells; near an edge it depends on the cell,
    // and edge_cell_ tells whose result the slot holds.
    if (interior_) {
      slot = &shared_[static_cast<size_t>(glyph)];
    } else {
      slot = &edge_[static_cast<size_t>(glyph)];
      if (edge_cell_[static_cast<size_t>(glyph)] != cell_) slot->clear(), edge_cell_[static_cast<size_t>(glyph)] = cell_;
    }
    if (slot->empty()) {
      float mask[9 * kCellHeight];
      for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < cw_; ++x) mask[y * cw_ + x] = glyph == kOnes || lit(glyph, x, y) ? 1.0f : 0.0f;
      spread(mask, *slot);
    }
    // The pointer stays good while the same cell is being refined: other glyphs use other slots,
    // and a slot is cleared only for a new cell.
    return slot->data();
  }

  // The blurred change over the blur's reach of a change of the cell's luma.
  void spread(const float* delta, std::vector<float>& out) const {
    const int dw = dx1_ - dx0_, dh = dy1_ - dy0_;
    std::vector<float> across(static_cast<size_t>(dw * kCellHeight), 0.0f);
    for (int y = 0; y < kCellHeight; ++y)
      for (int x = dx0_; x < dx1_; ++x) {
        float v = 0;
        for (int i = -kBlurRadius; i <= kBlurRadius; ++i) {
          // The clamp must match the one in blurred(), or patches to y_ would drift from a full
          // blur. At the frame's left edge, x = 0 with i from -6 to 0 lands on column 0 seven
          // times, so that column gets seven weights. Pixels outside the cell did not change and
          // add nothing.
          int at = std::clamp(x + i, 0, w_ - 1) - x0_;
          if (at >= 0 && at < cw_) v += blur_[static_cast<size_t>(i + kBlurRadius)] * delta[y * cw_ + at];
        }
        across[static_cast<size_t>(y * dw + (x - dx0_))] = v;
      }
    out.assign(static_cast<size_t>(dw * dh), 0.0f);
    for (int y = dy0_; y < dy1_; ++y)
      for (int i = -kBlurRadius; i <= kBlurRadius; ++i) {
        int at = std::clamp(y + i, 0, h_ - 1) - y0_;
        if (at < 0 || at >= kCellHeight) continue;
        const float k = blur_[static_cast<size_t>(i + kBlurRadius)];
        const float* from = &across[static_cast<size_t>(at * dw)];
        float* to = &out[static_cast<size_t>((y - dy0_) * dw)];
        for (int x = 0; x < dw; ++x) to[x] += k * from[x];
      }
  }

  // Returns true when the cell took another candidate.
  bool refine_cell(int column, int row) {
    cell_ = row * columns_ + column;
    const Candidate* options = &candidates_[static_cast<size_t>(cell_) * static_cast<size_t>(count_)];
    // A cell drawn exactly stays as it is.
    if (options[0].error <= 1e-3f) return false;
    // With errors of 4, 4.8 and 5.1 the ceiling is 5 and two candidates are usable. The count
    // stops at the first one above the ceiling, hence the need for closest first.
    const float ceiling = options[0].error * kErrorFactor;
    int usable = 1;
    while (usable < count_ && options[usable].error <= ceiling) ++usable;
    if (usable < 2) return false;

    x0_ = column * cw_, y0_ = row * kCellHeight;
    // The luma blur's reach: where a change of the cell shows.
    dx0_ = std::max(0, x0_ - kBlurRadius), dx1_ = std::min(w_, x0_ + cw_ + kBlurRadius);
    dy0_ = std::max(0, y0_ - kBlurRadius), dy1_ = std::min(h_, y0_ + kCellHeight + kBlurRadius);
    interior_ = x0_ - kBlurRadius >= 0 && x0_ + cw_ + kBlurRadius <= w_ && y0_ - kBlurRadius >= 0 &&
                y0_ + kCellHeight + kBlurRadius <= h_;
    // Where SSIM is weighed: the cell and a margin; its windows reach further.
    ex0_ = std::max(0, x0_ - kMargin), ex1_ = std::min(w_, x0_ + cw_ + kMargin);
    ey0_ = std::max(0, y0_ - kMargin), ey1_ = std::min(h_, y0_ + kCellHeight + kMargin);
    const int ew = ex1_ - ex0_, eh = ey1_ - ey0_;
    sw_ = ew + 2 * kWindowRadius, sh_ = eh + 2 * kWindowRadius;
    const int dw = dx1_ - dx0_;
    const size_t place = static_cast<size_t>(sw_ * sh_);
    base_y_.resize(place), local_x_.resize(place), reach_.resize(place);
    for (int j = 0; j < sh_; ++j) {
      // Edges are repeated as in blurred(), so these windows agree with those behind mx_ and vx_.
      const int y = std::clamp(ey0_ - kWindowRadius + j, 0, h_ - 1);
      for (int i = 0; i < sw_; ++i) {
        const int x = std::clamp(ex0_ - kWindowRadius + i, 0, w_ - 1);
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x);
        const size_t here = static_cast<size_t>(j * sw_ + i);
        base_y_[here] = y_[at], local_x_[here] = x_[at];
        // The place in change_ that alters this pixel, or -1 where the cell's blur does not reach:
        // the windows extend 8 pixels beyond the cell, the blur only 6.
        reach_[here] = y >= dy0_ && y < dy1_ && x >= dx0_ && x < dx1_ ? (y - dy0_) * dw + (x - dx0_) : -1;
      }
    }

    const CellChoice now = options[picks_[static_cast<size_t>(cell_)]].choice;
    // A cell's luma is its background plus ink times the glyph's mask; ink is negative when the
    // foreground is the darker.
    const float now_bg = colour_luma_[now.background], now_ink = colour_luma_[now.foreground] - now_bg;
    const float* ones = spread_of(kOnes);
    const float* now_spread = spread_of(now.glyph);
    const size_t reach = static_cast<size_t>(dw * (dy1_ - dy0_));
    change_.resize(reach);
    double best = similarity(false);
    int best_at = -1;
    for (int i = 0; i < usable; ++i) {
      if (i == picks_[static_cast<size_t>(cell_)]) continue;
      const CellChoice& c = options[i].choice;
      const float bg = colour_luma_[c.background], ink = colour_luma_[c.foreground] - bg;
      if (c.glyph == now.glyph && bg == now_bg && ink == now_ink) continue;  // the same luma
      const float* s = spread_of(c.glyph);
      const float shift = bg - now_bg;
      // Blurring is linear, so the new cell less the old one can be summed from blurred masks. For
      // the same glyph going from background 0 and foreground 170 to 85 and 255, both inks are 170
      // and cancel, leaving 85 times the whole cell's spread.
      for (size_t k = 0; k < reach; ++k) change_[k] = shift * ones[k] + ink * s[k] - now_ink * now_spread[k];
      double v = similarity(true);
      // The small margin keeps rounding noise from swapping a cell and marking its neighbours; on
      // a tie the earlier, closer candidate stays.
      if (v > best + 1e-4) best = v, best_at = i;
    }
    if (best_at < 0) return false;
    // change_ now holds the last candidate tried, not necessarily the best, so the winner's change
    // is worked out again.
    const CellChoice& c = options[best_at].choice;
    const float bg = colour_luma_[c.background], ink = colour_luma_[c.foreground] - bg;
    const float* s = spread_of(c.glyph);
    for (int y = dy0_; y < dy1_; ++y)
      for (int x = dx0_; x < dx1_; ++x) {
        const size_t k = static_cast<size_t>((y - dy0_) * dw + (x - dx0_));
        y_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)] +=
            (bg - now_bg) * ones[k] + ink * s[k] - now_ink * now_spread[k];
      }
    picks_[static_cast<size_t>(cell_)] = static_cast<uint8_t>(best_at);
    return true;
  }

  // The sum of SSIM over the weighed place, with the change or without.
  double similarity(bool changed) {
    const int ew = ex1_ - ex0_, eh = ey1_ - ey0_;
    const int place = sw_ * sh_;
    float* __restrict ly = ly_;
    float* __restrict lyy = lyy_;
    float* __restrict lxy = lxy_;
    for (int k = 0; k < place; ++k) {
      float v = base_y_[static_cast<size_t>(k)];
      if (changed && reach_[static_cast<size_t>(k)] >= 0) v += change_[static_cast<size_t>(reach_[static_cast<size_t>(k)])];
      ly[k] = v, lyy[k] = v * v, lxy[k] = v * local_x_[static_cast<size_t>(k)];
    }
    // Down, then across: the windows' means of y, y^2 and x*y, at every
    // kStep-th pixel of the weighed place each way.
    const int rows = (eh + kStep - 1) / kStep, columns = (ew + kStep - 1) / kStep;
    float* __restrict vy = hy_;
    float* __restrict vyy = hyy_;
    float* __restrict vxy = hxy_;
    for (int j = 0; j < rows; ++j) {
      float* __restrict a = vy + j * sw_;
      float* __restrict b = vyy + j * sw_;
      float* __restrict c = vxy + j * sw_;
      for (int i = 0; i < sw_; ++i) a[i] = b[i] = c[i] = 0;
      for (int t = 0; t <= 2 * kWindowRadius; ++t) {
        const float k = window_[static_cast<size_t>(t)];
        // The gathered place starts kWindowRadius before the weighed one, so the window centred on
        // weighed row j * kStep begins at gathered row j * kStep.
        const int from = (j * kStep + t) * sw_;
        for (int i = 0; i < sw_; ++i) a[i] += k * ly[from + i], b[i] += k * lyy[from + i], c[i] += k * lxy[from + i];
      }
    }
    double total = 0;
    for (int j = 0; j < rows; ++j) {
      const size_t at = static_cast<size_t>(ey0_ + j * kStep) * static_cast<size_t>(w_) + static_cast<size_t>(ex0_);
      float row = 0;
      for (int i = 0; i < columns; ++i) {
        float m = 0, syy = 0, sxy = 0;
        const int from = j * sw_ + i * kStep;
        for (int t = 0; t <= 2 * kWindowRadius; ++t) {
          const float k = window_[static_cast<size_t>(t)];
          m += k * vy[from + t], syy += k * vyy[from + t], sxy += k * vxy[from + t];
        }
        const size_t here = at + static_cast<size_t>(i * kStep);
        const float mx = mx_[here], vx = vx_[here];
        // Variance and covariance from the window means. Equal lumas score 1; where both are flat,
        // kC2 over kC2 makes the second factor 1 instead of 0 over 0.
        const float v = syy - m * m, cxy = sxy - mx * m;
        row += ((2 * mx * m + kC1) * (2 * cxy + kC2)) / ((mx * mx + m * m + kC1) * (vx + v + kC2));
      }
      total += row;
    }
    // Left as a sum: it is compared only with scores of the same cell, which weigh the same number
    // of pixels.
    return total;
  }

  // Room for the widest cell, 9 pixels, with its margin and window on both sides: 9 + 6 + 10 = 25
  // across. The arrays are scratch, refilled by each similarity() call.
  static constexpr int kPlace = (9 + 2 * kMargin + 2 * kWindowRadius) * (kCellHeight + 2 * kMargin + 2 * kWindowRadius);
  float ly_[kPlace], lyy_[kPlace], lxy_[kPlace], hy_[kPlace], hyy_[kPlace], hxy_[kPlace];

  const int w_, h_, columns_, rows_, cw_;
  const std::vector<Candidate>& candidates_;
  const int count_;
  std::vector<uint8_t>& picks_;
  const std::vector<float> blur_, window_;
  float colour_luma_[16] = {};
  std::vector<float> x_, mx_, vx_, y_;
  int cell_ = -1, x0_ = 0, y0_ = 0, sw_ = 0, sh_ = 0;
  // Half-open rectangles in frame pixels, set by refine_cell() for the current cell: d for the
  // blur's reach, e for where SSIM is weighed. spread() and similarity() read them.
  int dx0_ = 0, dx1_ = 0, dy0_ = 0, dy1_ = 0, ex0_ = 0, ex1_ = 0, ey0_ = 0, ey1_ = 0;
  bool interior_ = false;
  // One slot for each of the 256 glyphs and one for kOnes; an empty slot is not yet computed.
  // edge_ copies shared_, so it must be declared after it.
  std::vector<std::vector<float>> shared_ = std::vector<std::vector<float>>(257), edge_ = shared_;
  std::vector<int> edge_cell_ = std::vector<int>(257, -1), reach_;
  std::vector<float> base_y_, local_x_, change_;
};

}  // namespace

void refine_structure(const LinearFrame& frame, int columns, int rows, int cell_width,
                      const std::vector<Candidate>& candidates, int count, std::vector<uint8_t>& picks) {
  // With fewer than two candidates there is nothing to choose, and draw() indexes the frame as an
  // exact grid of cells; otherwise the picks stay as they came. cell_width may be at most 9, the
  // width the scratch arrays are sized for, and count at most 256, since a pick is a byte.
  if (count < 2 || frame.width != columns * cell_width || frame.height != rows * vga::kGlyphRows) return;
  Refiner refiner(frame, columns, rows, cell_width, candidates, count, picks);
  refiner.run();
}

}  // namespace picture
