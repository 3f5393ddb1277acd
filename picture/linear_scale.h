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

// pixel_aspect: how wide one frame pixel shows against its height (1 for
// square pixels). The picture's own pixels are square.
LinearFrame scale_picture(const Picture& picture, int width, int height, Fit fit, double pixel_aspect);

}  // namespace picture
