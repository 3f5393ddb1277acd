// The screen's cells and the 4000-byte image of the whole screen.
#pragma once
#include <cstdint>

#include "pc/video.h"


struct Cell {
  uint8_t ch;
  uint8_t attr;
};

// Row-major from the top-left, character then attribute: the layout of the
// ENDOOM file, the clipboard and every saved screen.
using ScreenImage = uint8_t[pc::kVideoBytes];
