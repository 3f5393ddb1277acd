/*
 * Resamples RGBA rows into a float frame as they arrive. begin() places the picture by its fit and
 * builds two lists of weighted taps, one across and one down; row() converts a row to linear
 * light, spreads it over the frame's columns and adds it to each frame row its down taps name. The
 * frame is zeroed in the constructor and only added to afterwards, so one scaler takes one
 * picture: begin() first, then its rows, one call each from the top.
 */
#include "picture/linear_scale.h"

#include <algorithm>
#include <cmath>

#include "picture/oklab.h"

namespace picture {

// The source span [start, start + length) spread over `count` frame pixels.
// Shrinking, each frame pixel takes the source pixels it overlaps, weighted
// by the overlap (their mean); growing, it takes the two nearest source
// pixels, weighted by distance, so that edges do not turn into steps.
std::vector<PictureScaler::Tap> PictureScaler::taps(double start, double length, int count, int source_size) {
  std::vector<Tap> out;
  const double step = length / count;
  for (int i = 0; i < count; ++i) {
    if (step < 1) {
      // Pixel centres are lined up, hence the two halves. With 2 source pixels over 4 frame
      // pixels, step is 0.5: i = 1 gives centre 0.25, so 0.75 of pixel 0 and 0.25 of pixel 1; i =
      // 0 gives -0.25, where both neighbours clamp to pixel 0 and it takes the whole weight.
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
      // With 5 source pixels over 2, step is 2.5: frame pixel 0 takes pixels 0, 1 and 2 at 0.4,
      // 0.4 and 0.2, which sum to 1.
      if (overlap > 0) out.push_back({j, i, static_cast<float>(overlap / step)});
    }
  }
  return out;
}

PictureScaler::PictureScaler(int width, int height, Fit fit, double pixel_aspect) : fit_(fit), pixel_aspect_(pixel_aspect) {
  frame_.width = width;
  frame_.height = height;
  frame_.rgb.assign(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 3, 0.0f);
}

void PictureScaler::begin(int picture_width, int picture_height) {
  const int width = frame_.width, height = frame_.height;
  picture_width_ = picture_width;
  next_row_ = 0;
  next_tap_ = 0;
  across_.clear();
  down_.clear();
  // Both tap lists are still empty here, so row() returns at once for an empty picture or frame.
  if (picture_width < 1 || picture_height < 1 || width < 1 || height < 1) return;

  // Where the picture goes in the frame, and which part of it is taken.
  const double picture_aspect = static_cast<double>(picture_width) / picture_height;
  const double frame_aspect = width * pixel_aspect_ / height;
  double sx = 0, sy = 0, sw = picture_width, sh = picture_height;
  int dx = 0, dy = 0, dw = width, dh = height;
  if (fit_ == Fit::Contain) {
    if (picture_aspect > frame_aspect) {
      // A 200x100 picture in a 100x100 frame of square pixels gets dh = 50 and dy = 25. The clamp
      // leaves one row to a picture so flat that its height rounds to 0.
      dh = std::clamp(static_cast<int>(std::lround(width * pixel_aspect_ / picture_aspect)), 1, height);
      dy = (height - dh) / 2;
    } else {
      dw = std::clamp(static_cast<int>(std::lround(height * picture_aspect / pixel_aspect_)), 1, width);
      dx = (width - dw) / 2;
    }
  } else if (fit_ == Fit::Cover) {
    if (picture_aspect > frame_aspect) {
      // The same 200x100 picture is cropped to sw = 100 from sx = 50.
      sw = picture_height * frame_aspect;
      sx = (picture_width - sw) / 2;
    } else {
      sh = picture_width / frame_aspect;
      sy = (picture_height - sh) / 2;
    }
  }
  dx_ = dx, dy_ = dy, dw_ = dw;
  // across_ stays in frame order. Its spans move rightwards, so its first tap has the lowest
  // source column and its last the highest, which row() relies on.
  across_ = taps(sx, sw, dw, picture_width);
  down_ = taps(sy, sh, dh, picture_height);
  // Source rows in order, each spread across once and then added to the
  // frame rows it falls in.
  std::stable_sort(down_.begin(), down_.end(), [](const Tap& a, const Tap& b) { return a.from < b.from; });
  light_.assign(static_cast<size_t>(picture_width) * 3, 0.0f);
  row_.assign(static_cast<size_t>(dw) * 3, 0.0f);
}

void PictureScaler::row(const uint8_t* rgba) {
  const int y = next_row_++;
  // next_tap_ walks down_ once, which is why that list is sorted by source row. A row cropped away
  // has no tap and is skipped unconverted.
  if (next_tap_ >= down_.size() || down_[next_tap_].from != y) return;
  // Only the columns taken are converted.
  const int first = across_.front().from, last = across_.back().from;
  for (int x = first; x <= last; ++x) {
    const uint8_t* q = rgba + static_cast<size_t>(x) * 4;
    float alpha = q[3] / 255.0f;
    for (int k = 0; k < 3; ++k) light_[static_cast<size_t>(x) * 3 + k] = linear_of(q[k]) * alpha;
  }
  std::fill(row_.begin(), row_.end(), 0.0f);
  for (const Tap& a : across_) {
    const float* s = &light_[static_cast<size_t>(a.from) * 3];
    float* t = &row_[static_cast<size_t>(a.to) * 3];
    t[0] += s[0] * a.weight, t[1] += s[1] * a.weight, t[2] += s[2] * a.weight;
  }
  for (; next_tap_ < down_.size() && down_[next_tap_].from == y; ++next_tap_) {
    const Tap& d = down_[next_tap_];
    float* to = frame_.rgb.data() + (static_cast<size_t>(dy_ + d.to) * static_cast<size_t>(frame_.width) + dx_) * 3;
    for (size_t i = 0; i < row_.size(); ++i) to[i] += row_[i] * d.weight;
  }
}

LinearFrame scale_picture(const Picture& picture, int width, int height, Fit fit, double pixel_aspect) {
  PictureScaler scaler(width, height, fit, pixel_aspect);
  scaler.begin(picture.width, picture.height);
  if (picture.width >= 1 && picture.height >= 1) {
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) scaler.row(picture.rgba.data() + stride * static_cast<size_t>(y));
  }
  return scaler.frame();
}

}  // namespace picture
