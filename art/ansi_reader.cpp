#include "art/ansi_reader.h"

#include <algorithm>

#include "art/nearest_colour.h"
#include "vga/palette.h"

namespace art {
namespace {

constexpr uint8_t kEsc = 0x1B, kEnd = 0x1A;
constexpr int kMostParams = 32;
constexpr long long kLargestParam = 65535;

struct Cursor {
  long long row = 0, col = 0;
};

// The colours as the SGR sequences left them.
struct Pen {
  uint8_t fg = 7, bg = 0;  // PC colours 0-15
  bool bold = false, blink = false, inverse = false;
};

struct Reader {
  AnsiLayout layout;
  Canvas& canvas;
  Cursor at, saved;
  Pen pen;
};

Colours colours_of(const Reader& r) {
  const Pen& p = r.pen;
  int fg = p.fg | (p.bold ? 8 : 0), bg = p.bg;
  bool blink = false;
  if (p.blink) {
    if (r.layout.ice) {
      bg |= 8;
    } else {
      blink = true;
    }
  }
  if (p.inverse) {
    // The colour numbers change places; brightness stays where it was.
    int swapped_fg = (bg & 7) | (fg & 8), swapped_bg = (fg & 7) | (bg & 8);
    fg = swapped_fg;
    bg = swapped_bg;
  }
  return {static_cast<uint8_t>(fg), static_cast<uint8_t>(bg), blink};
}

long long last_col(const Reader& r) { return r.layout.width - 1; }

void draw(Reader& r, uint8_t ch) {
  r.canvas.put(r.at.row, r.at.col, ch, colours_of(r));
  if (++r.at.col > last_col(r)) {
    r.at.col = 0;
    ++r.at.row;
  }
}

struct Params {
  long long value[kMostParams];
  int count = 0;
  bool is_private = false;  // started with < = > or ?
  bool sub_params = false;  // held ':', which these sequences never do
  // Parameter i, or the default when it is missing or empty.
  long long get(int i, long long fallback) const { return i < count && value[i] >= 0 ? value[i] : fallback; }
  // A count: missing, empty or 0 all mean 1.
  long long amount(int i) const { return std::max(get(i, 1), 1LL); }
};

Params parse_params(const uint8_t* p, size_t n) {
  Params out;
  size_t i = 0;
  if (n > 0 && p[0] >= 0x3C) {
    out.is_private = true;
    ++i;
  }
  long long current = -1;
  for (; i < n; ++i) {
    uint8_t b = p[i];
    if (b >= '0' && b <= '9') {
      current = std::min(std::max(current, 0LL) * 10 + (b - '0'), kLargestParam);
    } else if (b == ';') {
      if (out.count < kMostParams) out.value[out.count++] = current;
      current = -1;
    } else if (b == ':') {
      out.sub_params = true;
    }
  }
  if (out.count < kMostParams) out.value[out.count++] = current;
  return out;
}

// 38 and 48: 5;N from the 256 colours, 2;R;G;B for any; i is at the 38 or
// 48 and moves past what was used. False when the rest can't be read.
bool extended_colour(const Params& p, int& i, uint8_t& colour) {
  long long form = p.get(i + 1, -1);
  if (form == 5 && i + 2 < p.count) {
    long long n = p.get(i + 2, 0);
    i += 2;
    if (n > 255) return true;  // no such colour: ignored
    colour = static_cast<uint8_t>(pc_colour_of_xterm(static_cast<int>(n)));
    return true;
  }
  if (form == 2 && i + 4 < p.count) {
    auto part = [&p, i](int k) { return static_cast<uint32_t>(std::min(p.get(i + k, 0), 255LL)); };
    colour = static_cast<uint8_t>(nearest_pc_colour(part(2) << 16 | part(3) << 8 | part(4)));
    i += 4;
    return true;
  }
  return false;
}

void select_graphic_rendition(Reader& r, const Params& p) {
  Pen& pen = r.pen;
  for (int i = 0; i < p.count; ++i) {
    long long v = p.get(i, 0);
    if (v == 0) {
      pen = Pen{};
    } else if (v == 1) {
      pen.bold = true;
    } else if (v == 5) {
      pen.blink = true;
    } else if (v == 7) {
      pen.inverse = true;
    } else if (v == 22) {
      pen.bold = false;
    } else if (v == 25) {
      pen.blink = false;
    } else if (v == 27) {
      pen.inverse = false;
    } else if (v >= 30 && v <= 37) {
      pen.fg = static_cast<uint8_t>(pc_colour_of_xterm(static_cast<int>(v - 30)));
    } else if (v == 39) {
      pen.fg = 7;
    } else if (v >= 40 && v <= 47) {
      pen.bg = static_cast<uint8_t>(pc_colour_of_xterm(static_cast<int>(v - 40)));
    } else if (v == 49) {
      pen.bg = 0;
    } else if (v >= 90 && v <= 97) {
      pen.fg = static_cast<uint8_t>(pc_colour_of_xterm(static_cast<int>(v - 90 + 8)));
    } else if (v >= 100 && v <= 107) {
      pen.bg = static_cast<uint8_t>(pc_colour_of_xterm(static_cast<int>(v - 100 + 8)));
    } else if (v == 38 || v == 48) {
      if (!extended_colour(p, i, v == 38 ? pen.fg : pen.bg)) return;
    }
  }
}

void control_sequence(Reader& r, const Params& p, bool intermediates, uint8_t final_byte) {
  if (p.sub_params || intermediates) return;
  if (p.is_private) {
    if ((final_byte == 'h' || final_byte == 'l') && p.count == 1 && p.get(0, 0) == 33) r.layout.ice = final_byte == 'h';
    return;
  }
  Cursor& at = r.at;
  switch (final_byte) {
    case 'm':
      select_graphic_rendition(r, p);
      break;
    case 'A':
      at.row = std::max(at.row - p.amount(0), 0LL);
      break;
    case 'B':
      at.row += p.amount(0);
      break;
    case 'C':
      at.col = std::min(at.col + p.amount(0), last_col(r));
      break;
    case 'D':
      at.col = std::max(at.col - p.amount(0), 0LL);
      break;
    case 'E':
      at.row += p.amount(0);
      at.col = 0;
      break;
    case 'F':
      at.row = std::max(at.row - p.amount(0), 0LL);
      at.col = 0;
      break;
    case 'G':
      at.col = std::min(p.amount(0) - 1, last_col(r));
      break;
    case 'H':
    case 'f':
      at.row = p.amount(0) - 1;
      at.col = std::min(p.amount(1) - 1, last_col(r));
      break;
    case 's':
      r.saved = at;
      break;
    case 'u':
      at = r.saved;
      break;
    case 'J':
      // The whole screen: a picture that starts again from the top.
      if (p.get(0, 0) == 2) {
        r.canvas.clear();
        at = Cursor{};
      }
      break;
    case 'K': {
      long long which = p.get(0, 0);
      if (which == 0) r.canvas.erase(at.row, at.col, last_col(r), colours_of(r));
      if (which == 1) r.canvas.erase(at.row, 0, at.col, colours_of(r));
      if (which == 2) r.canvas.erase(at.row, 0, last_col(r), colours_of(r));
      break;
    }
    default:
      break;
  }
}

// From the ESC at i; returns where reading goes on. A sequence cut short
// by a byte that can't be in it ends there, and that byte is read as text.
size_t escape(Reader& r, const uint8_t* data, size_t size, size_t i) {
  size_t j = i + 1;
  if (j < size && data[j] == '[') {
    size_t params_at = ++j;
    while (j < size && data[j] >= 0x30 && data[j] <= 0x3F) ++j;
    size_t params_end = j;
    while (j < size && data[j] >= 0x20 && data[j] <= 0x2F) ++j;
    if (j >= size) return size;
    if (data[j] < 0x40 || data[j] > 0x7E) return j;
    control_sequence(r, parse_params(data + params_at, params_end - params_at), j > params_end, data[j]);
    return j + 1;
  }
  // A control string (OSC, DCS, PM, APC, SOS): up to BEL or ESC \.
  if (j < size && (data[j] == ']' || data[j] == 'P' || data[j] == '^' || data[j] == '_' || data[j] == 'X')) {
    for (++j; j < size && data[j] != kEnd; ++j) {
      if (data[j] == 0x07) return j + 1;
      if (data[j] == kEsc && j + 1 < size && data[j + 1] == '\\') return j + 2;
    }
    return j;
  }
  // Any other escape: its intermediate bytes and its final byte.
  while (j < size && data[j] >= 0x20 && data[j] <= 0x2F) ++j;
  if (j < size && data[j] >= 0x30 && data[j] <= 0x7E) ++j;
  return j;
}

// Below the rows taken, a run of glyphs from i only moves the cursor on and
// makes the picture longer and wider: its last glyph and the widest column
// it reaches say as much as drawing each one. Returns where the run ends.
size_t pass_glyphs_below(Reader& r, const uint8_t* data, size_t size, size_t i) {
  size_t end = i;
  while (end < size && data[end] != kEsc && data[end] != kEnd && data[end] != '\r' && data[end] != '\n' &&
         data[end] != '\t' && data[end] != '\b')
    ++end;
  long long width = r.layout.width, from = r.at.col, count = static_cast<long long>(end - i);
  long long last = from + count - 1;  // the last glyph's place, counted along the rows
  Colours colours{};  // not shown: no cell of these is taken
  if (last >= width) r.canvas.put(r.at.row, width - 1, data[i], colours);
  r.canvas.put(r.at.row + last / width, last % width, data[end - 1], colours);
  r.at.row += (last + 1) / width;
  r.at.col = (last + 1) % width;
  return end;
}

}  // namespace

void read_ansi(const uint8_t* data, size_t size, const AnsiLayout& layout, Canvas& canvas) {
  Reader r{layout, canvas, {}, {}, {}};
  for (size_t i = 0; i < size;) {
    uint8_t b = data[i];
    if (b == kEnd) break;
    if (b == kEsc) {
      i = escape(r, data, size, i);
      continue;
    }
    ++i;
    switch (b) {
      case '\r':
        r.at.col = 0;
        break;
      case '\n':
        ++r.at.row;
        r.at.col = 0;
        break;
      case '\t':
        r.at.col = std::min((r.at.col / 8 + 1) * 8, last_col(r));
        break;
      case '\b':
        r.at.col = std::max(r.at.col - 1, 0LL);
        break;
      default:
        if (r.at.row >= canvas.first_row() + kRows) {
          i = pass_glyphs_below(r, data, size, i - 1);
        } else {
          draw(r, b);
        }
        break;
    }
  }
}

}  // namespace art
