/*
 * Makes pixel pictures in memory and encodes them as PNG, GIF or JPEG bytes. solid, banded and
 * drawn_screen produce an Rgba, which the three encoders only read; nothing is shared between
 * calls. Alpha survives in PNG alone, since the GIF and JPEG encoders take just the first three
 * bytes of a pixel. The PNG and GIF encoders throw when a checked library call fails, while
 * libjpeg's standard error handler ends the process.
 */
#include "tests/support/picture_encoders.h"

#include <gif_lib.h>
#include <png.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

#include <jpeglib.h>

#include "vga/text_raster.h"

namespace support {

// The casts keep the low byte of each shift: 0x123456 gives 0x12, 0x34 and 0x56.
Rgba solid(int width, int height, uint32_t rgb, uint8_t alpha) {
  Rgba p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (size_t i = 0; i < p.pixels.size(); i += 4) {
    p.pixels[i] = static_cast<uint8_t>(rgb >> 16);
    p.pixels[i + 1] = static_cast<uint8_t>(rgb >> 8);
    p.pixels[i + 2] = static_cast<uint8_t>(rgb);
    p.pixels[i + 3] = alpha;
  }
  return p;
}

Rgba banded() {
  Rgba p = solid(320, 200, 0x202020);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Multiplying before dividing keeps the ramp in integers and reaches 255 at the last column:
      // x = 160 gives 40800 / 319 = 127.
      uint8_t* px = p.at(x, y);
      px[0] = static_cast<uint8_t>(x * 255 / 319);
      px[1] = static_cast<uint8_t>(y * 255 / 199);
      // x / 2 == y holds for two neighbouring pixels a row, down to row 159; the disc has radius
      // 30 around (100, 80). Elsewhere blue stays at 0x20.
      if (x / 2 == y || (x - 100) * (x - 100) + (y - 80) * (y - 80) < 900) px[2] = 255;
    }
  return p;
}

Rgba drawn_screen(const uint8_t* screen, int cell_width) {
  vga::RasterOptions o;
  o.cell_width = cell_width;
  const int w = vga::frame_width(o), h = vga::frame_height(o);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  vga::render_rgb(screen, o, rgb.data(), static_cast<size_t>(w) * 3);
  Rgba p = solid(w, h, 0);
  // The rasteriser packs three bytes a pixel. Copying only those leaves the alpha of 255 that
  // solid() put in the fourth.
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) std::memcpy(&p.pixels[i * 4], &rgb[i * 3], 3);
  return p;
}

std::vector<uint8_t> png_of(const Rgba& picture) {
  png_image image;
  // libpng's simplified API wants the structure zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // This macro takes the structure itself, not its address, and runs the encoder without a buffer
  // to learn the size. The zero stride means tightly packed rows.
  if (!png_image_write_get_memory_size(image, size, 0, picture.pixels.data(), 0, nullptr))
    throw std::runtime_error("png size");
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.pixels.data(), 0, nullptr))
    throw std::runtime_error("png write");
  out.resize(size);
  return out;
}

namespace {

// giflib hands over its output in chunks; UserData is the vector passed to EGifOpen, and returning
// the full size reports success.
int append(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

}  // namespace

std::vector<uint8_t> gif_of(const std::vector<Rgba>& frames, int transparent, bool interlaced) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, append, &error);
  if (!gif) throw std::runtime_error("gif open");
  // Transparency needs the GIF89a version, so it is set before the screen descriptor is written.
  EGifSetGifVersion(gif, true);
  // There must be at least one frame. The first one sets the size of the canvas, and all are
  // placed at its top-left corner.
  const int width = frames[0].width, height = frames[0].height;
  if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_ERROR) throw std::runtime_error("gif screen");
  for (size_t f = 0; f < frames.size(); ++f) {
    const Rgba& p = frames[f];
    std::map<uint32_t, int> index;
    std::vector<GifPixelType> pixels(static_cast<size_t>(p.width) * p.height);
    for (size_t i = 0; i < pixels.size(); ++i) {
      uint32_t c = uint32_t{p.pixels[i * 4]} << 16 | uint32_t{p.pixels[i * 4 + 1]} << 8 | p.pixels[i * 4 + 2];
      // emplace leaves a known colour alone, so colours are numbered in order of first appearance
      // from the top-left: transparent = 0 marks the first pixel's colour.
      auto it = index.emplace(c, static_cast<int>(index.size())).first;
      pixels[i] = static_cast<GifPixelType>(it->second);
    }
    // Past 256 colours the casts above have wrapped, so the frame is refused before its pixels are
    // used.
    if (index.size() > 256) throw std::runtime_error("gif colours");
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (const auto& [c, i] : index) map->Colors[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                                       static_cast<GifByteType>(c)};
    if (f == 0 && transparent >= 0) {
      // The flag for a transparent colour, a delay of zero in two bytes, then the index. The
      // extension must come before the image it applies to.
      GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(transparent)};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    int put = EGifPutImageDesc(gif, 0, 0, p.width, p.height, interlaced, map);
    // giflib keeps its own copy of the map, so it can go before the result is checked, and a throw
    // doesn't leak it.
    GifFreeMapObject(map);
    if (put == GIF_ERROR) throw std::runtime_error("gif image");
    std::vector<int> order;
    if (interlaced) {
      // giflib writes the interlace flag but doesn't reorder rows. With height 10 the passes give
      // 0 8, 4, 2 6, then 1 3 5 7 9.
      for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < p.height; y += step) order.push_back(y);
    } else {
      for (int y = 0; y < p.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      if (EGifPutLine(gif, &pixels[static_cast<size_t>(y) * p.width], p.width) == GIF_ERROR)
        throw std::runtime_error("gif line");
    }
  }
  // Closing writes the trailer, so the bytes are complete only after this.
  EGifCloseFile(gif, &error);
  return out;
}

std::vector<uint8_t> jpeg_of(const Rgba& picture, int quality) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one with malloc and replaces it as it grows; it belongs
  // to this function and is freed below.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; the quality comes after,
  // or the defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < picture.width; ++x)
      std::memcpy(&row[static_cast<size_t>(x) * 3], &picture.pixels[(static_cast<size_t>(info.next_scanline) * picture.width + x) * 4], 3);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the source
    // row.
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // The last bytes are flushed here; buffer and size are final only now.
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace support
