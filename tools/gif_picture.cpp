/*
 * Encodes a screen as a 16-colour GIF in memory, with giflib handing its output to a callback that
 * fills a vector. A screen without blinking cells gives one still frame; otherwise two frames,
 * blink shown and blink hidden, alternate for ever. The calls follow the order of the format:
 * version, screen and palette, loop block, frames, close. Any failure gives an empty result.
 */
#include <gif_lib.h>

#include "tools/picture_files.h"
#include "vga/palette.h"

namespace endoom {
namespace {

// giflib takes a count other than size as a write error, so the full size is returned. UserData is
// the address of gif_picture's vector, which must outlive the encoder.
int append(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

// Viewers loop an animation for ever when it carries this block with a
// loop count of 0.
bool put_loop_for_ever(GifFileType* gif) {
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopCount[] = {1, 0, 0};  // sub-block 1, count 0 (little-endian)
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kApplication, kApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kLoopCount, kLoopCount) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// pixels is the caller's buffer of width times height bytes, drawn over for each frame. options is
// a copy, so setting the blink phase stays local.
bool put_frame(GifFileType* gif, const uint8_t* screen, vga::RasterOptions options, bool blink_visible, bool animated,
               std::vector<uint8_t>& pixels) {
  const int width = vga::frame_width(options), height = vga::frame_height(options);
  options.blink_visible = blink_visible;
  vga::render_indexed(screen, options, pixels.data(), static_cast<size_t>(width));
  if (animated) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = kBlinkPhaseCentiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType block[4];
    size_t size = EGifGCBToExtension(&control, block);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), block) != GIF_OK) return false;
  }
  // The null colour map makes the frame use the file's global palette.
  if (EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_OK) return false;
  for (int y = 0; y < height; ++y) {
    if (EGifPutLine(gif, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width) != GIF_OK)
      return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> gif_picture(const uint8_t* screen, const vga::RasterOptions& options) {
  const int width = vga::frame_width(options), height = vga::frame_height(options);
  const bool animated = vga::has_blinking_cell(screen);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<uint8_t> out;
  out.reserve(pixels.size() / 8);

  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) {
    // The colour is packed as 0xRRGGBB and the casts keep the low byte: 0xAA5500 splits into 170,
    // 85 and 0.
    uint32_t rgb = vga::pc_rgb(i);
    colours[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                  static_cast<GifByteType>(rgb)};
  }
  // giflib wants a power of two as the number of colours; 16 also matches the 4 bits given to the
  // screen descriptor.
  ColorMapObject* palette = GifMakeMapObject(16, colours);
  int error = 0;
  GifFileType* gif = palette ? EGifOpen(&out, append, &error) : nullptr;
  bool ok = gif != nullptr;
  if (ok) {
    EGifSetGifVersion(gif, animated);
    ok = EGifPutScreenDesc(gif, width, height, 4, 0, palette) == GIF_OK && (!animated || put_loop_for_ever(gif)) &&
         put_frame(gif, screen, options, true, animated, pixels) &&
         (!animated || put_frame(gif, screen, options, false, animated, pixels));
    // The close stands before "&& ok" so that it runs after a failure too and frees the encoder.
    // It also writes the end of the file, so out is complete only now.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  }
  GifFreeMapObject(palette);
  if (!ok) out.clear();
  return out;
}

}  // namespace endoom
