#include "art/xbin_reader.h"

#include <algorithm>
#include <cstring>

#include "art/nearest_colour.h"
#include "vga/palette.h"

namespace art {
namespace {

constexpr uint8_t kHasPalette = 0x01, kHasFont = 0x02, kCompressed = 0x04, kIce = 0x08, k512Characters = 0x10;
constexpr size_t kPaletteBytes = 48;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// 6 bits of a VGA palette register to 8.
uint32_t widen(uint8_t v) { return static_cast<uint32_t>((v & 0x3F) * 255 / 63); }

struct Picture {
  uint64_t width, cells;
  bool ice;
  int colour[16];  // the picture's palette entries as PC colours
  Canvas& canvas;
};

Colours colours_of(const Picture& p, uint8_t attr) {
  // In an iCE picture bit 7 picks the bright backgrounds; else it blinks.
  return {static_cast<uint8_t>(p.colour[attr & 0x0F]),
          static_cast<uint8_t>(p.colour[p.ice ? attr >> 4 : (attr >> 4) & 0x07]), !p.ice && (attr & 0x80)};
}

void put(const Picture& p, uint64_t cell, uint8_t ch, uint8_t attr) {
  p.canvas.put(static_cast<long long>(cell / p.width), static_cast<long long>(cell % p.width), ch, colours_of(p, attr));
}

// The same cell `length` times: a row's stretch at a time, so that cells
// outside the part taken cost nothing.
void put_run(const Picture& p, uint64_t cell, uint64_t length, uint8_t ch, uint8_t attr) {
  Colours c = colours_of(p, attr);
  for (uint64_t end = cell + length; cell < end;) {
    uint64_t col = cell % p.width, n = std::min(end - cell, p.width - col);
    p.canvas.fill(static_cast<long long>(cell / p.width), static_cast<long long>(col),
                  static_cast<long long>(col + n - 1), ch, c);
    cell += n;
  }
}

// Both return the cells read: all of them, or fewer where the data stops.
uint64_t read_plain(const Picture& p, const uint8_t* data, size_t size) {
  uint64_t whole = std::min<uint64_t>(size / 2, p.cells);
  for (uint64_t cell = 0; cell < whole; ++cell) put(p, cell, data[cell * 2], data[cell * 2 + 1]);
  return whole;
}

// Runs of 1-64 cells: bits 7-6 say which of character and attribute the
// run repeats (none, the character, the attribute, both), bits 5-0 the
// length less one. A run may go on past a row's end.
uint64_t read_compressed(const Picture& p, const uint8_t* data, size_t size) {
  uint64_t cell = 0;
  size_t at = 0;
  while (cell < p.cells) {
    if (at >= size) return cell;
    uint8_t run = data[at++];
    int kind = run >> 6;
    uint64_t length = std::min<uint64_t>((run & 0x3F) + 1u, p.cells - cell);
    bool same_ch = kind == 1 || kind == 3, same_attr = kind == 2 || kind == 3;
    uint8_t ch = 0, attr = 0;
    if (same_ch) {
      if (at >= size) return cell;
      ch = data[at++];
    }
    if (same_attr) {
      if (at >= size) return cell;
      attr = data[at++];
    }
    if (same_ch && same_attr) {
      put_run(p, cell, length, ch, attr);
      cell += length;
      continue;
    }
    for (uint64_t k = 0; k < length; ++k) {
      if (!same_ch) {
        if (at >= size) return cell;
        ch = data[at++];
      }
      if (!same_attr) {
        if (at >= size) return cell;
        attr = data[at++];
      }
      put(p, cell++, ch, attr);
    }
  }
  return cell;
}

std::string cut_short(uint64_t done, uint64_t cells) {
  return "the XBin's picture data stops after " + std::to_string(done) + " of its " + std::to_string(cells) + " cells";
}

}  // namespace

bool has_xbin_mark(const uint8_t* data, size_t size) { return size >= 5 && std::memcmp(data, "XBIN\x1A", 5) == 0; }

std::string read_xbin(const uint8_t* data, size_t size, Canvas& canvas, std::vector<std::string>& notes) {
  if (size < kXBinHeader) return "the XBin header is cut short";
  uint16_t width = le16(data + 5), height = le16(data + 7);
  uint8_t font_height = data[9], flags = data[10];
  if (width == 0) return "the XBin is 0 columns wide";
  if (height == 0) return "the XBin has no rows";
  if (flags & k512Characters) {
    return "a 512-character XBin can't be a text screen: there an attribute bit picks one of two fonts";
  }
  Picture p{width, static_cast<uint64_t>(width) * height, (flags & kIce) != 0, {}, canvas};
  for (int i = 0; i < 16; ++i) p.colour[i] = i;
  size_t at = kXBinHeader;
  if (flags & kHasPalette) {
    if (size - at < kPaletteBytes) return "the XBin's palette is cut short";
    bool standard = true;
    for (int i = 0; i < 16; ++i) {
      const uint8_t* rgb = data + at + i * 3;
      uint32_t colour = widen(rgb[0]) << 16 | widen(rgb[1]) << 8 | widen(rgb[2]);
      p.colour[i] = nearest_pc_colour(colour);
      standard = standard && colour == vga::pc_rgb(i);
    }
    if (!standard) notes.push_back("its own palette was mapped to the nearest standard colours");
    at += kPaletteBytes;
  }
  if (flags & kHasFont) {
    size_t font = static_cast<size_t>(font_height) * 256;
    if (size - at < font) return "the XBin's font is cut short";
    notes.push_back("its own font was skipped (the screen shows the PC's)");
    at += font;
  }
  uint64_t done = flags & kCompressed ? read_compressed(p, data + at, size - at) : read_plain(p, data + at, size - at);
  if (done == 0) return cut_short(done, p.cells);
  // Cut short: the cells it has are kept, as an ANSI file's are.
  if (done < p.cells) notes.push_back(cut_short(done, p.cells) + ", the rest are blank");
  return "";
}

}  // namespace art
