#include "picture/linear_scale.h"

#include <algorithm>
#include <cmath>

#include "picture/oklab.h"

namespace picture {
namespace {

struct Tap {
  int from;  // the source pixel
  int to;    // the frame pixel
  float weight;
};

// The source span [start, start + length) spread over `count` frame pixels.
// Shrinking, each frame pixel takes the source pixels it overlaps, weighted
// by the overlap (their mean); growing, it takes the two nearest source
// pixels, weighted by distance, so that edges do not turn into steps.
std::vector<Tap> taps(double start, double length, int count, int source_size) {
  std::vector<Tap> out;
  const double step = length / count;
  for (int i = 0; i < count; ++i) {
    if (step < 1) {
      double centre = start + (i + 0.5) * step - 0.5;
      int left = static_cast<int>(std::floor(centre));
      float right_share = static_cast<float>(centre - left);
      int a = std::clamp(left, 0, source_size - 1), b = std::clamp(left + 1, 0, source_size - 1);
      if (a == b) {
        out.push_back({a, i, 1.0f});
      } else {
        out.push_back({a, i, 1.0f - right_share});
        out.push_back({b, i, right_share});
      }
      continue;
    }
    double a = start + i * step, b = a + step;
    int first = std::max(0, static_cast<int>(std::floor(a)));
    int last = std::min(source_size - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int j = first; j <= last; ++j) {
      double overlap = std::min<double>(b, j + 1) - std::max<double>(a, j);
      if (overlap > 0) out.push_back({j, i, static_cast<float>(overlap / step)});
    }
  }
  return out;
}

}  // namespace

LinearFrame scale_picture(const Picture& picture, int width, int height, Fit fit, double pixel_aspect) {
  LinearFrame frame;
  frame.width = width;
  frame.height = height;
  frame.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0.0f);
  if (picture.width < 1 || picture.height < 1 || width < 1 || height < 1) return frame;

  // Where the picture goes in the frame, and which part of it is taken.
  const double picture_aspect = static_cast<double>(picture.width) / picture.height;
  const double frame_aspect = width * pixel_aspect / height;
  double sx = 0, sy = 0, sw = picture.width, sh = picture.height;
  int dx = 0, dy = 0, dw = width, dh = height;
  if (fit == Fit::Contain) {
    if (picture_aspect > frame_aspect) {
      dh = std::clamp(static_cast<int>(std::lround(width * pixel_aspect / picture_aspect)), 1, height);
      dy = (height - dh) / 2;
    } else {
      dw = std::clamp(static_cast<int>(std::lround(height * picture_aspect / pixel_aspect)), 1, width);
      dx = (width - dw) / 2;
    }
  } else if (fit == Fit::Cover) {
    if (picture_aspect > frame_aspect) {
      sw = picture.height * frame_aspect;
      sx = (picture.width - sw) / 2;
    } else {
      sh = picture.width / frame_aspect;
      sy = (picture.height - sh) / 2;
    }
  }

  const std::vector<Tap> across = taps(sx, sw, dw, picture.width);
  std::vector<Tap> down = taps(sy, sh, dh, picture.height);
  // Source rows in order, each spread across once and then added to the
  // frame rows it falls in.
  std::stable_sort(down.begin(), down.end(), [](const Tap& a, const Tap& b) { return a.from < b.from; });
  std::vector<float> light(static_cast<size_t>(picture.width) * 3);
  std::vector<float> row(static_cast<size_t>(dw) * 3);
  int converted = -1;
  for (const Tap& d : down) {
    if (d.from != converted) {
      converted = d.from;
      const uint8_t* p = picture.rgba.data() + static_cast<size_t>(d.from) * static_cast<size_t>(picture.width) * 4;
      // Only the columns taken are converted.
      int first = across.front().from, last = across.back().from;
      for (int x = first; x <= last; ++x) {
        const uint8_t* q = p + static_cast<size_t>(x) * 4;
        float alpha = q[3] / 255.0f;
        for (int k = 0; k < 3; ++k) light[static_cast<size_t>(x) * 3 + k] = linear_of(q[k]) * alpha;
      }
      std::fill(row.begin(), row.end(), 0.0f);
      for (const Tap& a : across) {
        const float* s = &light[static_cast<size_t>(a.from) * 3];
        float* t = &row[static_cast<size_t>(a.to) * 3];
        t[0] += s[0] * a.weight, t[1] += s[1] * a.weight, t[2] += s[2] * a.weight;
      }
    }
    float* to = frame.rgb.data() + (static_cast<size_t>(dy + d.to) * static_cast<size_t>(width) + dx) * 3;
    for (size_t i = 0; i < row.size(); ++i) to[i] += row[i] * d.weight;
  }
  return frame;
}

}  // namespace picture
