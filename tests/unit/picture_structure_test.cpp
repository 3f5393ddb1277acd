// The matcher's closest candidates are the closest by the error it names,
// and the second look at the picture's structure makes the blurred luma of
// the drawing more like the picture's, each cell it changes within 1.25
// times its closest error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "picture/cell_matcher.h"
#include "picture/convert.h"
#include "picture/glyph_choice.h"
#include "picture/linear_scale.h"
#include "picture/oklab.h"
#include "vga/rom_font.h"
#include "vga/text_raster.h"

namespace {

using picture::CellChoice;
using picture::Lab;

bool lit(int glyph, int width, int x, int y) {
  unsigned bits = vga::kRomFont[glyph * 16 + y];
  if (width == 9) bits = bits << 1 | ((glyph >= 0xC0 && glyph <= 0xDF) ? (bits & 1) : 0);
  return bits >> (width - 1 - x) & 1;
}

float square(const Lab& p, const Lab& q) {
  return (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

// The error written out: each pixel's squared distance, plus twice each
// 3x4 part's mean's, weighed by the part's size.
double error_of(const Lab* pixels, int width, const CellChoice& c) {
  double total = 0;
  const Lab& fg = picture::palette_colour(c.foreground).lab;
  const Lab& bg = picture::palette_colour(c.background).lab;
  for (int py = 0; py < 4; ++py)
    for (int px = 0; px < 3; ++px) {
      Lab want{0, 0, 0}, shown{0, 0, 0};
      int n = 0;
      for (int y = py * 4; y < py * 4 + 4; ++y)
        for (int x = px * 3; x < (px == 2 ? width : px * 3 + 3); ++x) {
          const Lab& p = pixels[y * width + x];
          const Lab& s = lit(c.glyph, width, x, y) ? fg : bg;
          total += square(p, s);
          want.l += p.l, want.a += p.a, want.b += p.b;
          shown.l += s.l, shown.a += s.a, shown.b += s.b;
          ++n;
        }
      total += 2.0 * square(want, shown) / n;
    }
  return total;
}

std::vector<Lab> random_cell(int width, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Lab> cell(static_cast<size_t>(width) * 16);
  for (Lab& p : cell) {
    auto v = [&] { return static_cast<float>(random() % 1000) / 1000.0f; };
    p = picture::oklab(v(), v(), v());
  }
  return cell;
}

std::vector<Lab> drawn_cell(int width, const CellChoice& c) {
  std::vector<Lab> cell(static_cast<size_t>(width) * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < width; ++x)
      cell[static_cast<size_t>(y * width + x)] = picture::palette_colour(lit(c.glyph, width, x, y) ? c.foreground : c.background).lab;
  return cell;
}

TEST(CellMatcherNearest, AreTheClosestPairsInOrderWithTheirWholeError) {
  struct Case {
    int width;
    std::vector<Lab> pixels;
    bool exact;
  };
  const std::vector<Case> cases = {
      {9, random_cell(9, 1), false},
      {8, random_cell(8, 2), false},
      {9, drawn_cell(9, {0xB1, 14, 1}), true},
      {8, drawn_cell(8, {'A', 12, 3}), true},
  };
  const auto glyphs = picture::glyphs_of(picture::Glyphs::All);
  for (const Case& c : cases) {
    picture::CellMatcher matcher(c.width, glyphs);
    std::vector<picture::Candidate> near;
    matcher.nearest(c.pixels.data(), 16, near);
    ASSERT_EQ(near.size(), 16u);
    const CellChoice best = matcher.best(c.pixels.data());
    EXPECT_EQ(near[0].choice.glyph, best.glyph);
    EXPECT_EQ(near[0].choice.attribute(), best.attribute());
    for (size_t i = 0; i < near.size(); ++i) {
      const double written = error_of(c.pixels.data(), c.width, near[i].choice);
      EXPECT_NEAR(near[i].error, written, 1e-3 * std::max(1.0, written)) << "candidate " << i;
      if (i > 0) {
        EXPECT_LE(near[i - 1].error, near[i].error);
      }
    }
    if (c.exact) {
      EXPECT_LT(near[0].error, 1e-3f);
    }
    // No pair left out is closer than the last kept.
    int closer = 0;
    for (int g = 0; g < 256; ++g)
      for (int f = 0; f < 16; ++f)
        for (int b = 0; b < 8; ++b) {
          CellChoice pair{static_cast<uint8_t>(g), static_cast<uint8_t>(f), static_cast<uint8_t>(b)};
          if (error_of(c.pixels.data(), c.width, pair) < near.back().error - 1e-3 * (1 + near.back().error)) ++closer;
        }
    EXPECT_LE(closer, 15);
  }
}

// A picture with shading and edges at several scales: soft bands, rings and
// a few hard-edged shapes.
picture::Picture structured_picture() {
  picture::Picture p;
  p.width = 360, p.height = 200;
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      double r = std::hypot(x - 120.0, y - 90.0);
      double v = 0.5 + 0.25 * std::sin(r / 6.0) + 0.2 * std::sin(x / 23.0 + y / 17.0);
      double red = v, green = 0.6 * v + 0.2 * std::cos(y / 9.0), blue = 0.3 + 0.3 * std::sin(x / 11.0);
      if (x > 250 && x < 330 && y > 40 && y < 70) red = 0.9, green = 0.8, blue = 0.1;
      if ((x - 280) * (x - 280) + (y - 150) * (y - 150) < 900) red = 0.1, green = 0.2, blue = 0.8;
      uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      px[0] = static_cast<uint8_t>(std::clamp(red, 0.0, 1.0) * 255);
      px[1] = static_cast<uint8_t>(std::clamp(green, 0.0, 1.0) * 255);
      px[2] = static_cast<uint8_t>(std::clamp(blue, 0.0, 1.0) * 255);
      px[3] = 255;
    }
  return p;
}

std::vector<double> gaussian_blur(const std::vector<double>& in, int w, int h, double sigma) {
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<double> k(static_cast<size_t>(2 * radius + 1));
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += k[static_cast<size_t>(i + radius)] = std::exp(-i * i / (2 * sigma * sigma));
  for (double& v : k) v /= sum;
  std::vector<double> across(in.size()), out(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double v = 0;
      for (int i = -radius; i <= radius; ++i) v += k[static_cast<size_t>(i + radius)] * in[static_cast<size_t>(y * w + std::clamp(x + i, 0, w - 1))];
      across[static_cast<size_t>(y * w + x)] = v;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double v = 0;
      for (int i = -radius; i <= radius; ++i) v += k[static_cast<size_t>(i + radius)] * across[static_cast<size_t>(std::clamp(y + i, 0, h - 1) * w + x)];
      out[static_cast<size_t>(y * w + x)] = v;
    }
  return out;
}

// Mean SSIM of two luma planes, each blurred by 2 first, windows of 1.5.
double ssim(std::vector<double> a, std::vector<double> b, int w, int h) {
  a = gaussian_blur(a, w, h, 2), b = gaussian_blur(b, w, h, 2);
  std::vector<double> aa(a.size()), bb(a.size()), ab(a.size());
  for (size_t i = 0; i < a.size(); ++i) aa[i] = a[i] * a[i], bb[i] = b[i] * b[i], ab[i] = a[i] * b[i];
  auto ma = gaussian_blur(a, w, h, 1.5), mb = gaussian_blur(b, w, h, 1.5);
  auto saa = gaussian_blur(aa, w, h, 1.5), sbb = gaussian_blur(bb, w, h, 1.5), sab = gaussian_blur(ab, w, h, 1.5);
  double total = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    double va = saa[i] - ma[i] * ma[i], vb = sbb[i] - mb[i] * mb[i], cab = sab[i] - ma[i] * mb[i];
    total += (2 * ma[i] * mb[i] + 6.5025) * (2 * cab + 58.5225) / ((ma[i] * ma[i] + mb[i] * mb[i] + 6.5025) * (va + vb + 58.5225));
  }
  return total / static_cast<double>(a.size());
}

std::vector<double> luma_of_cells(const std::vector<uint8_t>& cells) {
  vga::RasterOptions o;
  std::vector<uint8_t> rgb(720 * 400 * 3);
  vga::render_rgb(cells.data(), o, rgb.data(), 720 * 3);
  std::vector<double> y(720 * 400);
  for (size_t i = 0; i < y.size(); ++i) y[i] = 0.299 * rgb[i * 3] + 0.587 * rgb[i * 3 + 1] + 0.114 * rgb[i * 3 + 2];
  return y;
}

TEST(PictureStructure, TheSecondLookRaisesTheBlurredLumasSimilarityWithinTheErrorBound) {
  const picture::Picture source = structured_picture();
  picture::ConvertOptions options;
  options.fit = picture::Fit::Stretch;
  const std::vector<uint8_t> refined = picture::convert_picture(source, 80, 25, options);
  ASSERT_EQ(refined.size(), 4000u);

  // Each cell's closest choice alone, from the same frame.
  const picture::LinearFrame frame = picture::scale_picture(source, 720, 400, picture::Fit::Stretch, 1.0);
  picture::CellMatcher matcher(9, picture::glyphs_of(picture::Glyphs::All));
  std::vector<uint8_t> closest(4000);
  std::vector<double> target(720 * 400);
  for (size_t i = 0; i < target.size(); ++i)
    target[i] = 0.299 * picture::srgb_of(frame.rgb[i * 3]) + 0.587 * picture::srgb_of(frame.rgb[i * 3 + 1]) +
                0.114 * picture::srgb_of(frame.rgb[i * 3 + 2]);
  int changed = 0;
  std::vector<Lab> pixels(9 * 16);
  for (int cell = 0; cell < 2000; ++cell) {
    const int x0 = cell % 80 * 9, y0 = cell / 80 * 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 9; ++x) {
        const float* p = &frame.rgb[(static_cast<size_t>(y0 + y) * 720 + static_cast<size_t>(x0 + x)) * 3];
        pixels[static_cast<size_t>(y * 9 + x)] = picture::oklab(p[0], p[1], p[2]);
      }
    const CellChoice best = matcher.best(pixels.data());
    closest[static_cast<size_t>(cell) * 2] = best.glyph;
    closest[static_cast<size_t>(cell) * 2 + 1] = best.attribute();
    const CellChoice taken{refined[static_cast<size_t>(cell) * 2], static_cast<uint8_t>(refined[static_cast<size_t>(cell) * 2 + 1] & 15),
                           static_cast<uint8_t>(refined[static_cast<size_t>(cell) * 2 + 1] >> 4)};
    ASSERT_LT(taken.background, 8) << "cell " << cell;
    if (taken.glyph == best.glyph && taken.attribute() == best.attribute()) continue;
    ++changed;
    EXPECT_LE(error_of(pixels.data(), 9, taken), 1.25 * error_of(pixels.data(), 9, best) + 1e-3) << "cell " << cell;
  }
  EXPECT_GT(changed, 100);
  const double before = ssim(luma_of_cells(closest), target, 720, 400);
  const double after = ssim(luma_of_cells(refined), target, 720, 400);
  EXPECT_GT(after, before + 0.01) << "closest alone " << before << ", after the second look " << after;
}

}  // namespace
