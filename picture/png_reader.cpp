#include <png.h>

#include <cstring>

#include "picture/readers.h"

namespace picture {

// libpng's simplified reader: every colour type and bit depth, interlace
// and gamma handled, any damage an error.
std::string read_png(const uint8_t* data, size_t size, Picture& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return std::string("damaged PNG: ") + image.message;
  std::string problem = size_problem(image.width, image.height);
  if (!problem.empty()) {
    png_image_free(&image);
    return problem;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  try {
    out.rgba.resize(PNG_IMAGE_SIZE(image));
  } catch (...) {
    png_image_free(&image);
    throw;
  }
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    std::string message = std::string("damaged PNG: ") + image.message;
    png_image_free(&image);
    return message;
  }
  png_image_free(&image);
  return "";
}

}  // namespace picture
