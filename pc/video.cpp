/*
 * Holds the shared screen state, all zero until reset_video fills in a usable screen.
 */
#include "pc/video.h"

namespace pc {

Video video;

void reset_video() {
  for (int i = 0; i < kCells; ++i) {
    video.bytes[2 * i] = ' ';
    video.bytes[2 * i + 1] = 7;
  }
  video.cursor_col = 1;
  video.cursor_row = 1;
  video.cursor_visible = true;
}

}  // namespace pc
