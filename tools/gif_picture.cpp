/*
 * Encodes a text screen as a GIF in memory through giflib, whose output reaches the result vector
 * by way of append(). Without a blinking cell the file is a single plain image; otherwise a loop
 * block and two timed frames follow the header, one for each blink phase. giflib writes as it is
 * called, so the calls must keep the order of the file format, and the first failure stops the
 * chain.
 */
#include <gif_lib.h>

#include "tools/picture_frame.h"

namespace endoom {
namespace {

// giflib takes a count other than `size` as a failed write. UserData is the vector given to
// EGifOpen().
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

// `options` is a copy, so setting the phase here leaves the caller's alone. Each call renders the
// screen afresh.
bool put_frame(GifFileType* gif, const uint8_t* screen, PictureOptions options, bool blink_visible, bool animated) {
  options.raster.blink_visible = blink_visible;
  PictureFrame frame(screen, options);
  if (animated) {
    // The control block applies to the image that comes next, so it has to be written before the
    // descriptor. Each frame covers the whole canvas, so nothing needs disposing of.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = options.blink_centiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType block[4];
    size_t size = EGifGCBToExtension(&control, block);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), block) != GIF_OK) return false;
  }
  if (EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, nullptr) != GIF_OK) return false;
  for (uint8_t* row : frame.rows) {
    if (EGifPutLine(gif, row, frame.width) != GIF_OK) return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> gif_picture(const uint8_t* screen, const PictureOptions& options) {
  const int width = picture_width(options), height = picture_height(options);
  const bool animated = vga::has_blinking_cell(screen);
  std::vector<uint8_t> out;
  // Only a first guess to spare reallocations: 640x400 reserves 32000 bytes, and the vector grows
  // if that is too few.
  out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) / 8);

  // A GIF's palette holds a power of two: 16, or 32 for the quit row's grey.
  const int colours = options.raster.quit_row ? 32 : 16;
  GifColorType palette_colours[32] = {};
  // With the quit row the loop ends after the grey, and the entries left up to 32 stay black.
  for (int i = 0; i < colours && i <= vga::kQuitColour; ++i) {
    uint32_t rgb = picture_rgb(i);
    palette_colours[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                          static_cast<GifByteType>(rgb)};
  }
  ColorMapObject* palette = GifMakeMapObject(colours, palette_colours);
  int error = 0;
  GifFileType* gif = palette ? EGifOpen(&out, append, &error) : nullptr;
  bool ok = gif != nullptr;
  if (ok) {
    // Extension blocks belong to GIF89a, and the signature goes out with the screen descriptor, so
    // the version is set first.
    EGifSetGifVersion(gif, animated);
    ok = EGifPutScreenDesc(gif, width, height, colours > 16 ? 5 : 4, 0, palette) == GIF_OK &&
         (!animated || put_loop_for_ever(gif)) && put_frame(gif, screen, options, true, animated) &&
         (!animated || put_frame(gif, screen, options, false, animated));
    // Closing comes first in the condition so that it also runs after a failure; it writes the
    // trailer and releases `gif`.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  }
  GifFreeMapObject(palette);
  // A partly written GIF is dropped, so callers can tell failure by an empty result.
  if (!ok) out.clear();
  return out;
}

}  // namespace endoom
