// A picture scaled to a frame of pixels in linear light: shrinking, each
// frame pixel is the mean of the picture's area under it, so a downscale
// does not alias; growing, it is interpolated between the nearest two in
// each direction. Transparent pixels count as black.
#pragma once
#include <vector>

#include "picture/picture.h"

namespace picture {

enum class Fit : uint8_t {
  Contain,  // the whole picture, its aspect kept, black bars beside it
  Cover,    // the frame filled, the picture's aspect kept, cropped at the centre
  Stretch,  // the whole picture onto the whole frame
};

// Linear light, red, green, blue for each pixel, rows from the top.
struct LinearFrame {
  int width = 0, height = 0;
  std::vector<float> rgb;
};

// The picture's rows scaled as they come: it keeps the frame, one row of
// the picture's width and the weights, whatever the picture's height.
// pixel_aspect: how wide one frame pixel shows against its height (1 for
// square pixels). The picture's own pixels are square.
class PictureScaler : public RowSink {
 public:
  PictureScaler(int width, int height, Fit fit, double pixel_aspect);
  void begin(int width, int height) override;
  void row(const uint8_t* rgba) override;
  const LinearFrame& frame() const { return frame_; }

 private:
  struct Tap {
    int from;  // the source pixel
    int to;    // the frame pixel
    float weight;
  };
  static std::vector<Tap> taps(double start, double length, int count, int source_size);
  LinearFrame frame_;
  Fit fit_;
  double pixel_aspect_;
  int picture_width_ = 0, dx_ = 0, dy_ = 0, dw_ = 0;
  int next_row_ = 0;  // the picture's row that comes next
  size_t next_tap_ = 0;
  std::vector<Tap> across_, down_;
  std::vector<float> light_, row_;
};

LinearFrame scale_picture(const Picture& picture, int width, int height, Fit fit, double pixel_aspect);

}  // namespace picture
