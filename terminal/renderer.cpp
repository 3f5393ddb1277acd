#include "terminal/renderer.h"

#include <cstring>

#include "vga/cp437.h"

namespace term {
namespace {

using pc::kColumns;
using pc::kRows;

constexpr char kSyncBegin[] = "\x1b[?2026h";
constexpr char kSyncEnd[] = "\x1b[?2026l";
// Rewriting more unchanged cells than this never beats a cursor move.
constexpr int kMaxRewrite = 8;

struct Glyphs {
  char utf8[256][4];
  uint8_t len[256];
  Glyphs() {
    for (int ch = 0; ch < 256; ++ch)
      len[ch] = static_cast<uint8_t>(vga::cp437_utf8(static_cast<uint8_t>(ch), utf8[ch]));
  }
};

const Glyphs& glyphs() {
  static const Glyphs table;
  return table;
}

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

void put_number(int n, std::string& out) {
  if (n >= 100) out += static_cast<char>('0' + n / 100);
  if (n >= 10) out += static_cast<char>('0' + n / 10 % 10);
  out += static_cast<char>('0' + n % 10);
}

// CSI n X, with n left out when it is 1 (the default).
int relative_cost(int n) { return n == 1 ? 3 : 3 + digits(n); }
void put_relative(int n, char final, std::string& out) {
  out += "\x1b[";
  if (n != 1) put_number(n, out);
  out += final;
}

// CUP with its defaults left out: CSI H, CSI row H, CSI ;col H.
int cup_cost(int col, int row) {
  return 3 + (row == 1 ? 0 : digits(row)) + (col == 1 ? 0 : 1 + digits(col));
}
void put_cup(int col, int row, std::string& out) {
  out += "\x1b[";
  if (row != 1) put_number(row, out);
  if (col != 1) {
    out += ';';
    put_number(col, out);
  }
  out += 'H';
}

// The attribute as it shows in this phase: a blinking cell's glyph takes
// its background colour while hidden. Bit 7 is dropped, so a phase change
// only touches cells that look different.
uint8_t shown_attribute(uint8_t attr, bool blink_shown) {
  uint8_t bg = (attr >> 4) & 7;
  uint8_t fg = (attr & 0x80) && !blink_shown ? bg : attr & 15;
  return static_cast<uint8_t>(bg << 4 | fg);
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

Renderer::Renderer(vga::ColourDepth depth) : shown_{} {
  for (int c = 0; c < 16; ++c) {
    fg_sgr_[c].len = static_cast<uint8_t>(vga::sgr_colour(depth, c, false, fg_sgr_[c].text));
    bg_sgr_[c].len = static_cast<uint8_t>(vga::sgr_colour(depth, c, true, bg_sgr_[c].text));
  }
}

void Renderer::invalidate() { valid_ = false; }

int Renderer::colour_cost(int from_fg, int from_bg, int fg, int bg) const {
  bool f = fg != from_fg, b = bg != from_bg;
  if (!f && !b) return 0;
  return 3 + (f ? fg_sgr_[fg].len : 0) + (b ? bg_sgr_[bg].len : 0) + (f && b ? 1 : 0);
}

int Renderer::rewrite_cost(const uint8_t* want, int from_col, int to_col) const {
  int fg = fg_, bg = bg_, cost = 0;
  for (int c = from_col; c < to_col; ++c) {
    const uint8_t* skipped = want + (c - 1) * 2;
    cost += colour_cost(fg, bg, skipped[1] & 15, skipped[1] >> 4) + glyphs().len[skipped[0]];
    fg = skipped[1] & 15;
    bg = skipped[1] >> 4;
  }
  const uint8_t* cell = want + (to_col - 1) * 2;
  return cost + colour_cost(fg, bg, cell[1] & 15, cell[1] >> 4);
}

void Renderer::set_colours(int fg, int bg, std::string& out) {
  bool f = fg != fg_, b = bg != bg_;
  if (!f && !b) return;
  out += "\x1b[";
  if (f) out.append(fg_sgr_[fg].text, fg_sgr_[fg].len);
  if (f && b) out += ';';
  if (b) out.append(bg_sgr_[bg].text, bg_sgr_[bg].len);
  out += 'm';
  fg_ = fg;
  bg_ = bg;
}

void Renderer::put_cell(int col, int row, const uint8_t* cell, std::string& out) {
  set_colours(cell[1] & 15, cell[1] >> 4, out);
  const Glyphs& g = glyphs();
  out.append(g.utf8[cell[0]], g.len[cell[0]]);
  // After the last column a terminal either waits to wrap or, when it is
  // wider than the canvas, moves on: the next cell always gets a CUP.
  if (col < kColumns) {
    cursor_col_ = col + 1;
    cursor_row_ = row;
  } else {
    cursor_col_ = cursor_row_ = 0;
  }
}

void Renderer::move_to(int col, int row, std::string& out) {
  if (col == cursor_col_ && row == cursor_row_) return;
  int best = cup_cost(col, row);
  char how = 'H';
  int n = 0;
  if (cursor_col_ != 0) {
    if (row == cursor_row_) {
      n = col > cursor_col_ ? col - cursor_col_ : cursor_col_ - col;
      if (relative_cost(n) < best) {
        best = relative_cost(n);
        how = col > cursor_col_ ? 'C' : 'D';
      }
    } else if (col == cursor_col_) {
      n = row > cursor_row_ ? row - cursor_row_ : cursor_row_ - row;
      if (relative_cost(n) < best) {
        best = relative_cost(n);
        how = row > cursor_row_ ? 'B' : 'A';
      }
    }
  }
  if (how == 'H')
    put_cup(col, row, out);
  else
    put_relative(n, how, out);
  cursor_col_ = col;
  cursor_row_ = row;
}

void Renderer::frame(const pc::Video& video, const uint8_t* status_row, bool blink_shown, std::string& frame_out) {
  // The body is built apart, then sent bare or wrapped by its size.
  std::string& out = body_;
  out.clear();

  const bool whole = !valid_;
  if (whole) {
    out.append("\x1b[0m\x1b[H\x1b[2J");
    fg_ = bg_ = -1;
    cursor_col_ = cursor_row_ = 1;
    cursor_known_ = false;
    valid_ = true;
  }
  const bool phase_changed = blink_shown != last_blink_shown_;
  last_blink_shown_ = blink_shown;

  const int rows = status_row != nullptr ? kDrawnRows : kRows;
  if (status_row == nullptr) row_blinks_[kDrawnRows - 1] = false;
  for (int row = 1; row <= rows; ++row) {
    const int base = (row - 1) * kColumns * 2;
    const uint8_t* raw = row <= kRows ? video.bytes + base : status_row;
    // A row whose bytes are as last time looks as last time, unless it
    // blinks and the phase turned.
    const bool same_bytes = std::memcmp(raw, last_video_ + base, kColumns * 2) == 0;
    if (!whole && same_bytes && !(phase_changed && row_blinks_[row - 1])) continue;
    if (!same_bytes) std::memcpy(last_video_ + base, raw, kColumns * 2);

    uint8_t want[kColumns * 2];
    uint8_t blink_bits = 0;
    for (int i = 0; i < kColumns * 2; i += 2) {
      want[i] = raw[i];
      want[i + 1] = shown_attribute(raw[i + 1], blink_shown);
      blink_bits |= raw[i + 1];
    }
    row_blinks_[row - 1] = (blink_bits & 0x80) != 0;
    uint8_t* shown = shown_ + base;
    if (!whole && std::memcmp(want, shown, sizeof want) == 0) continue;
    for (int col = 1; col <= kColumns; ++col) {
      const uint8_t* cell = want + (col - 1) * 2;
      if (!whole && cell[0] == shown[(col - 1) * 2] && cell[1] == shown[(col - 1) * 2 + 1]) continue;
      // A short run of unchanged cells on the way may cost less to write
      // again than a move over it.
      const int gap = col - cursor_col_;
      if (cursor_row_ == row && gap > 0 && gap <= kMaxRewrite) {
        int move_cost = relative_cost(gap) + colour_cost(fg_, bg_, cell[1] & 15, cell[1] >> 4);
        if (rewrite_cost(want, cursor_col_, col) <= move_cost) {
          for (int c = cursor_col_; c < col; ++c) put_cell(c, row, want + (c - 1) * 2, out);
        }
      }
      move_to(col, row, out);
      put_cell(col, row, cell, out);
    }
    std::memcpy(shown, want, sizeof want);
  }
  blinking_ = false;
  for (bool b : row_blinks_) blinking_ = blinking_ || b;

  if (video.cursor_visible) {
    move_to(clamp(video.cursor_col, 1, kColumns), clamp(video.cursor_row, 1, kRows), out);
    // Blinking underline, as the PC's own cursor.
    if (!cursor_known_ || !cursor_visible_) out.append("\x1b[?25h\x1b[3 q");
  } else if (!cursor_known_ || cursor_visible_) {
    out.append("\x1b[?25l");
  }
  cursor_known_ = true;
  cursor_visible_ = video.cursor_visible;

  if (out.empty()) return;
  if (out.size() <= kLargestBareFrame && !whole) {
    frame_out.append(out);
    return;
  }
  frame_out.append(kSyncBegin);
  frame_out.append(out);
  frame_out.append(kSyncEnd);
}

}  // namespace term
