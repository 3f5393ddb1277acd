/*
 * Reads the first frame of a GIF held in memory and passes it to a RowSink as RGBA rows of the
 * whole logical screen. read_gif loads giflib, opens the data through read_bytes and closes it
 * again on every way out; first_frame walks the records up to the first image. An empty string
 * means success, anything else is the reason. Damage can show up after begin, when some rows have
 * already been given.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "picture/gif_library.h"
#include "picture/readers.h"

namespace picture {
namespace {

// giflib's read position in the caller's bytes; at never passes size, so size - at can't wrap.
struct Source {
  const uint8_t* data;
  size_t size, at;
};

// Near the end it returns fewer bytes than wanted, and 0 at the end, which is how giflib learns
// that the data ran out.
int read_bytes(GifFileType* gif, GifByteType* to, int wanted) {
  Source* s = static_cast<Source*>(gif->UserData);
  size_t n = std::min(static_cast<size_t>(wanted < 0 ? 0 : wanted), s->size - s->at);
  std::memcpy(to, s->data + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

// Calls through the giflib table, so load_giflib must have succeeded first.
std::string damaged(int code) {
  const char* why = giflib.GifErrorString(code);
  return std::string("damaged GIF: ") + (why ? why : "unreadable");
}

// The first frame on the logical screen, a row at a time; outside it, and
// where the frame is transparent, the pixels are transparent.
std::string first_frame(GifFileType* gif, RowSink& out) {
  // No pixel index is negative, so -1 matches none.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (giflib.DGifGetRecordType(gif, &type) == GIF_ERROR) return damaged(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return "the GIF holds no picture";
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (giflib.DGifGetExtension(gif, &code, &block) == GIF_ERROR) return damaged(gif->Error);
      // block[0] is the block's length, so 4 or more makes block[4] readable. Bit 0 of the flags
      // says whether that index is transparent; a later block replaces an earlier one.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
      // The remaining sub-blocks must be read through to the null one before the next record can
      // be asked for.
      while (block) {
        if (giflib.DGifGetExtensionNext(gif, &block) == GIF_ERROR) return damaged(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (giflib.DGifGetImageDesc(gif) == GIF_ERROR) return damaged(gif->Error);
    const GifImageDesc& d = gif->Image;
    // A screen size of 0 is replaced by the frame's far edge: Left 10 and Width 50 make 60.
    long long width = gif->SWidth > 0 ? gif->SWidth : d.Left + d.Width;
    long long height = gif->SHeight > 0 ? gif->SHeight : d.Top + d.Height;
    std::string problem = size_problem(width, height);
    // The frame is checked apart from the screen, as it may be larger and its line buffers are
    // sized from it.
    if (problem.empty()) problem = size_problem(d.Width, d.Height);
    if (!problem.empty()) return problem;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) return "damaged GIF: no colour table";
    out.begin(static_cast<int>(width), static_cast<int>(height));
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * 4);
    // The screen row `row` from the frame's line of indices (none: outside the frame).
    auto give = [&](long long row, const GifPixelType* line) {
      // One buffer serves all rows, so the row before must be cleared.
      std::fill(rgba.begin(), rgba.end(), uint8_t{0});
      const long long y = row - d.Top;
      if (line && y >= 0 && y < d.Height) {
        for (int x = 0; x < d.Width; ++x) {
          long long col = static_cast<long long>(d.Left) + x;
          int index = line[x];
          // Skipped pixels stay transparent. On a screen 100 wide, a frame at Left 90 and 20 wide
          // shows only its first 10 pixels.
          if (col >= width || index == transparent || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          uint8_t* p = rgba.data() + static_cast<size_t>(col) * 4;
          p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue, p[3] = 255;
        }
      }
      out.row(rgba.data());
    };
    if (!d.Interlace) {
      std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
      for (long long row = 0; row < height; ++row) {
        const long long y = row - d.Top;
        if (y < 0 || y >= d.Height) {
          give(row, nullptr);
          continue;
        }
        if (giflib.DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return damaged(gif->Error);
        give(row, line.data());
      }
      // The frame's lines below the screen are read all the same: damage there is damage.
      for (long long y = height - d.Top; y < d.Height; ++y) {
        if (y < 0) continue;
        if (giflib.DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return damaged(gif->Error);
      }
      return "";
    }
    // Interlaced lines come every 8th from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1: they are kept, a byte a pixel, each taken
    // when its line comes, and given in order at the end.
    std::vector<std::vector<GifPixelType>> lines(static_cast<size_t>(d.Height));
    // For 10 lines the passes bring 0 8, then 4, then 2 6, then 1 3 5 7 9: each line once.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) {
        std::vector<GifPixelType>& line = lines[static_cast<size_t>(y)];
        line.resize(static_cast<size_t>(d.Width));
        if (giflib.DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return damaged(gif->Error);
      }
    }
    for (long long row = 0; row < height; ++row) {
      const long long y = row - d.Top;
      give(row, y >= 0 && y < d.Height ? lines[static_cast<size_t>(y)].data() : nullptr);
    }
    return "";
  }
}

}  // namespace

std::string read_gif(const uint8_t* data, size_t size, RowSink& out) {
  if (std::string why; !load_giflib(why)) return why;
  // giflib keeps a pointer to this, so it has to outlive gif.
  Source source{data, size, 0};
  int error = 0;
  GifFileType* gif = giflib.DGifOpen(&source, read_bytes, &error);
  if (!gif) return damaged(error);
  std::string result;
  try {
    result = first_frame(gif, out);
  } catch (...) {
    // The sink or an allocation may throw; the handle is closed before the exception goes on.
    giflib.DGifCloseFile(gif, &error);
    throw;
  }
  giflib.DGifCloseFile(gif, &error);
  return result;
}

}  // namespace picture
