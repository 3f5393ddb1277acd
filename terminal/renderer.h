// Turns video memory into terminal output: only the cells that changed since
// the last frame, with few cursor moves and colour changes, one frame per
// write, wrapped in synchronized output unless it is too small to tear.
#pragma once
#include <cstdint>
#include <string>

#include "pc/video.h"
#include "vga/palette.h"

namespace term {

class Renderer {
 public:
  explicit Renderer(vga::ColourDepth depth);
  // Appends to out what brings the terminal from the last frame to this one.
  // blink_shown: the phase in which blinking cells show their glyph.
  // Appends nothing when nothing changed.
  void frame(const pc::Video& video, bool blink_shown, std::string& out) { frame(video, nullptr, blink_shown, out); }
  // The same with a status row of 80 cells (character, attribute) on the
  // row under the canvas; null for none.
  void frame(const pc::Video& video, const uint8_t* status_row, bool blink_shown, std::string& out);
  // The next frame is drawn whole (after a resize, resume or notice).
  void invalidate();
  // Whether any cell of the last frame has its blink bit set (the host
  // runs the blink timer while one does).
  bool blinking() const { return blinking_; }
  // A frame body up to this size goes out bare: one write that small
  // reaches the terminal in one piece, so it can't show half drawn.
  static constexpr size_t kLargestBareFrame = 64;

 private:
  struct Sgr {
    char text[24];
    uint8_t len;
  };

  // What each option costs in bytes, priced without changing any state.
  int colour_cost(int from_fg, int from_bg, int fg, int bg) const;
  // Writing the cells from from_col up to to_col again, then to_col's colours.
  int rewrite_cost(const uint8_t* want, int from_col, int to_col) const;
  void set_colours(int fg, int bg, std::string& out);
  void put_cell(int col, int row, const uint8_t* cell, std::string& out);
  void move_to(int col, int row, std::string& out);

  bool valid_ = false;
  bool blinking_ = false;
  // The video memory of the last frame and its blink phase: rows that
  // didn't change are passed over whole.
  // The canvas's rows and the status row under them.
  static constexpr int kDrawnRows = pc::kRows + 1;
  static constexpr size_t kDrawnBytes = pc::kVideoBytes + pc::kColumns * 2;
  uint8_t last_video_[kDrawnBytes] = {};
  bool last_blink_shown_ = true;
  bool row_blinks_[kDrawnRows] = {};
  std::string body_;  // the frame being built, kept to reuse its storage
  uint8_t shown_[kDrawnBytes];  // glyph and effective attribute on screen
  // Where the terminal's cursor is (1-based); 0 when not known, as after
  // writing column 80, where terminals differ.
  int cursor_col_ = 0, cursor_row_ = 0;
  bool cursor_visible_ = false;
  bool cursor_known_ = false;  // whether cursor_visible_ is what the terminal has
  int fg_ = -1, bg_ = -1;      // SGR colours in force, -1 when not known
  Sgr fg_sgr_[16], bg_sgr_[16];
};

}  // namespace term
