#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "picture/readers.h"

namespace picture {
namespace {

struct Source {
  const uint8_t* data;
  size_t size, at;
};

int read_bytes(GifFileType* gif, GifByteType* to, int wanted) {
  Source* s = static_cast<Source*>(gif->UserData);
  size_t n = std::min(static_cast<size_t>(wanted < 0 ? 0 : wanted), s->size - s->at);
  std::memcpy(to, s->data + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

std::string damaged(int code) {
  const char* why = GifErrorString(code);
  return std::string("damaged GIF: ") + (why ? why : "unreadable");
}

// The first frame on the logical screen; outside it, and where the frame
// is transparent, the pixels are transparent.
std::string first_frame(GifFileType* gif, Picture& out) {
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return damaged(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return "the GIF holds no picture";
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return damaged(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return damaged(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return damaged(gif->Error);
    const GifImageDesc& d = gif->Image;
    long long width = gif->SWidth > 0 ? gif->SWidth : d.Left + d.Width;
    long long height = gif->SHeight > 0 ? gif->SHeight : d.Top + d.Height;
    std::string problem = size_problem(width, height);
    if (problem.empty()) problem = size_problem(d.Width, d.Height);
    if (!problem.empty()) return problem;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) return "damaged GIF: no colour table";
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    // Interlaced rows come every 8th from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      for (int y = start; y < d.Height; y += step) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return damaged(gif->Error);
        long long row = static_cast<long long>(d.Top) + y;
        if (row >= height) continue;
        uint8_t* to = out.rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < d.Width; ++x) {
          long long col = static_cast<long long>(d.Left) + x;
          int index = line[static_cast<size_t>(x)];
          if (col >= width || index == transparent || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          uint8_t* p = to + static_cast<size_t>(col) * 4;
          p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue, p[3] = 255;
        }
      }
    }
    return "";
  }
}

}  // namespace

std::string read_gif(const uint8_t* data, size_t size, Picture& out) {
  Source source{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, read_bytes, &error);
  if (!gif) return damaged(error);
  std::string result;
  try {
    result = first_frame(gif, out);
  } catch (...) {
    DGifCloseFile(gif, &error);
    throw;
  }
  DGifCloseFile(gif, &error);
  return result;
}

}  // namespace picture
