#include <png.h>

#include <csetjmp>

#include "tools/picture_frame.h"

namespace endoom {
namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void no_flush(png_structp) {}

// libpng reports errors by longjmp: nothing in here may need a destructor.
bool encode(png_structp png, png_infop info, int width, int height, int colours, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_color palette[vga::kQuitColour + 1];
  for (int i = 0; i < colours; ++i) {
    uint32_t rgb = picture_rgb(i);
    palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
  }
  // Sixteen colours fit in four bits a pixel: half the bytes to compress;
  // the quit row's grey takes a byte.
  const int depth = colours > 16 ? 8 : 4;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, colours);
  // Row filters only cost time on a palette picture.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_rows(png, info, rows);
  // The rows hold one index a byte; libpng packs them two a byte.
  png_write_png(png, info, depth < 8 ? PNG_TRANSFORM_PACKING : PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> png_picture(const uint8_t* screen, const PictureOptions& options) {
  PictureFrame frame(screen, options);
  const int width = frame.width, height = frame.height;
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) / 8);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  bool ok = info != nullptr;
  if (ok) {
    png_set_write_fn(png, &out, append, no_flush);
    ok = encode(png, info, width, height, frame.colours, frame.rows.data());
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!ok) out.clear();
  return out;
}

}  // namespace endoom
