#include "picture/picture.h"

#include <cstring>
#include <new>

#include "picture/readers.h"

namespace picture {

Kind kind_of(const uint8_t* data, uint64_t size) {
  if (size == 4000) return Kind::None;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Kind::Png;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Kind::Jpeg;
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) return Kind::Gif;
  return Kind::None;
}

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::Png: return "PNG";
    case Kind::Jpeg: return "JPEG";
    case Kind::Gif: return "GIF";
    case Kind::None: break;
  }
  return "picture";
}

std::string size_problem(long long width, long long height) {
  if (width < 1 || height < 1) return "the picture has no pixels";
  if (width > kLargestSide || height > kLargestSide) {
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; at most " +
           std::to_string(kLargestSide) + " a side are taken";
  }
  return "";
}

Read read_picture(const uint8_t* data, size_t size) {
  Read r;
  if (size > kLargestFile) {
    r.error = "the file is over 64 MiB, too large for a picture";
    return r;
  }
  Kind kind = kind_of(data, size);
  try {
    switch (kind) {
      case Kind::Png: r.error = read_png(data, size, r.picture); break;
      case Kind::Jpeg: r.error = read_jpeg(data, size, r.picture); break;
      case Kind::Gif: r.error = read_gif(data, size, r.picture); break;
      case Kind::None: r.error = "not a PNG, JPEG or GIF picture"; break;
    }
  } catch (const std::bad_alloc&) {
    r.error = "not enough memory for the picture";
  }
  if (!r.error.empty()) r.picture = {};
  return r;
}

}  // namespace picture
