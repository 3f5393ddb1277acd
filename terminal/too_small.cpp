/*
 * Decides whether the canvas fits and builds the notice sent in its place.
 */
#include "terminal/too_small.h"

#include "pc/video.h"

namespace term {

bool fits_canvas(int cols, int rows) {
  // One unknown side is enough: 0x10 counts as fitting.
  if (cols <= 0 || rows <= 0) return true;
  return cols >= pc::kColumns && rows >= pc::kRows;
}

std::string too_small_text(int cols, int rows) {
  std::string text = "VELLUMIX needs an " + std::to_string(pc::kColumns) + "x" +
                     std::to_string(pc::kRows) + " terminal (now " + std::to_string(cols) + "x" +
                     std::to_string(rows) + ")";
  // A negative width would become a huge size_t below and leave the text uncut.
  if (cols < 0) cols = 0;
  // At 20 columns "VELLUMIX needs an 80" remains.
  if (text.size() > static_cast<size_t>(cols)) text.resize(static_cast<size_t>(cols));
  return text;
}

std::string too_small_frame(int cols, int rows) {
  return "\x1b[?2026h\x1b[0m\x1b[?25l\x1b[H\x1b[2J" + too_small_text(cols, rows) + "\x1b[?2026l";
}

}  // namespace term
