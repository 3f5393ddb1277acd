// The screen's cells and the 4000-byte image of the whole screen.
#pragma once
#include <cstdint>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenImageBytes = kScreenColumns * kScreenRows * 2;

struct Cell {
  uint8_t ch;
  uint8_t attr;
};

// Row-major from the top-left, character then attribute: the layout of the
// ENDOOM file, the clipboard and every saved screen.
using ScreenImage = uint8_t[kScreenImageBytes];
