/*
 * Recognises a picture by its first bytes, hands it to the matching reader and returns the outcome
 * as a message, empty on success. decode_picture() streams rows into the caller's sink;
 * read_picture() runs it with a sink that gathers them into one buffer. That sink needs begin()
 * before the first row, since the width tells it how many bytes a row holds.
 */
#include "picture/picture.h"

#include <cstring>
#include <new>

#include "picture/readers.h"

namespace picture {

Kind kind_of(const uint8_t* data, uint64_t size) {
  // Tested before the signatures, so even a PNG of exactly this length gives None.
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
  // The wide signed parameters hold an unsigned 32-bit size from a file without it turning
  // negative.
  if (width < 1 || height < 1) return "the picture has no pixels";
  if (width > kLargestSide || height > kLargestSide) {
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; at most " +
           std::to_string(kLargestSide) + " a side are taken";
  }
  return "";
}

std::string decode_picture(const uint8_t* data, size_t size, RowSink& sink) {
  if (size > kLargestFile) return "the file is over 64 MiB, too large for a picture";
  try {
    switch (kind_of(data, size)) {
      case Kind::Png: return read_png(data, size, sink);
      case Kind::Jpeg: return read_jpeg(data, size, sink);
      case Kind::Gif: return read_gif(data, size, sink);
      case Kind::None: break;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes an ordinary refusal; other exceptions pass on to the caller.
    return "not enough memory for the picture";
  }
  return "not a PNG, JPEG or GIF picture";
}

namespace {

// The rows kept one after another, for those who want the whole picture.
class WholePicture : public RowSink {
 public:
  explicit WholePicture(Picture& to) : to_(to) {}
  void begin(int width, int height) override {
    to_.width = width, to_.height = height;
    to_.rgba.clear();  // grown as rows come: a damaged file fails before the whole is taken
  }
  void row(const uint8_t* rgba) override { to_.rgba.insert(to_.rgba.end(), rgba, rgba + static_cast<size_t>(to_.width) * 4); }

 private:
  Picture& to_;
};

}  // namespace

Read read_picture(const uint8_t* data, size_t size) {
  Read r;
  WholePicture whole(r.picture);
  r.error = decode_picture(data, size, whole);
  // Rows gathered before the failure are dropped, so an error comes with an empty picture.
  if (!r.error.empty()) r.picture = {};
  return r;
}

}  // namespace picture
