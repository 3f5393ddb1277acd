// The notice shown instead of the canvas while the terminal is smaller than
// the 80x25 screen.
#pragma once
#include <string>

namespace term {

// Whether a terminal of this size can show the canvas; a terminal that does
// not say its size (0) is taken to be large enough.
bool fits_canvas(int cols, int rows);

// The one line, e.g. "VELLUMIX needs an 80x25 terminal (now 60x20)", cut to
// the terminal's width.
std::string too_small_text(int cols, int rows);

// All that is sent to show it: the screen cleared in the default colours,
// the terminal cursor hidden, the line at the top-left, in one synchronized
// update.
std::string too_small_frame(int cols, int rows);

}  // namespace term
