// A picture file (PNG, JPEG or GIF's first frame) read into 8-bit RGBA.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

// Larger files are refused before they are read; so are pictures with a
// longer side, before their pixels are decoded.
constexpr uint64_t kLargestFile = uint64_t{64} << 20;
constexpr int kLargestSide = 16384;

// Rows from the top, each pixel red, green, blue, alpha (not premultiplied).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

enum class Kind : uint8_t { None, Png, Jpeg, Gif };

// Told by the bytes alone: the PNG signature, JPEG's start-of-image marker,
// GIF87a or GIF89a. A file of exactly 4000 bytes is a screen, whatever it
// starts with. file_size is the whole file's; data holds at least its
// first min(file_size, 8) bytes.
Kind kind_of(const uint8_t* data, uint64_t file_size);
const char* kind_name(Kind kind);

// Where a reader puts a picture as it decodes it: its size, once known and
// within the limits, then its rows from the top, each width x 4 bytes of
// RGBA. Nothing of the picture needs to be kept whole.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void begin(int width, int height) = 0;
  virtual void row(const uint8_t* rgba) = 0;
};

// The picture's rows into the sink, in order; the error, or empty when every
// row was given. A sink given part of a picture must be thrown away.
std::string decode_picture(const uint8_t* data, size_t size, RowSink& sink);

struct Read {
  std::string error;  // empty when the picture was read whole
  Picture picture;
};

// A damaged file (cut short, a bad checksum, a bad code) is refused with the
// reason: nothing is made of part of a picture.
Read read_picture(const uint8_t* data, size_t size);

}  // namespace picture
