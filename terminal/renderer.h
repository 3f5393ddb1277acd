// Turns video memory into terminal output: only the cells that changed since
// the last frame, with few cursor moves and colour changes, one frame per
// write, wrapped in synchronized output.
#pragma once
#include <cstdint>
#include <string>

#include "pc/video.h"
#include "terminal/palette.h"

namespace term {

class Renderer {
 public:
  explicit Renderer(ColourDepth depth);
  // Appends to out what brings the terminal from the last frame to this one.
  // blink_shown: the phase in which blinking cells show their glyph.
  // Appends nothing when nothing changed.
  void frame(const pc::Video& video, bool blink_shown, std::string& out);
  // The next frame is drawn whole (after a resize, resume or notice).
  void invalidate();
  // Whether any cell has its blink bit set (the host runs the blink timer).
  static bool has_blink(const pc::Video& video);

 private:
  ColourDepth depth_;
  bool valid_ = false;
  uint8_t shown_[pc::kVideoBytes];  // glyph and effective attribute on screen
  int cursor_col_ = 0, cursor_row_ = 0;
  bool cursor_visible_ = false;
};

}  // namespace term
