// What the painting, picker, banner and help tests share: a picture on disk
// whose every cell differs from a blank or a window, and the document drawn
// on its own terms.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace picture {

using Image = std::vector<uint8_t>;
using support::document;

// A 4000-byte picture, byte i being (i * step + offset) mod 256.
class PictureFile {
 public:
  PictureFile(int step, int offset) : bytes(4000) {
    for (int i = 0; i < 4000; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((i * step + offset) & 0xFF);
    support::write_file(dir_ / "pic.bin", bytes);
  }
  std::vector<std::string> args() const { return {dir_.file("pic.bin")}; }
  Image bytes;

 private:
  support::TempDir dir_;
};

inline size_t at(int col, int row) { return static_cast<size_t>(((row - 1) * 80 + col - 1) * 2); }

// Box ('b') or drawing ('d') mode, then the button goes down on this cell
// and stays down.
inline script::Script press_in(char mode, int col, int row, int button = 0) {
  script::Script s;
  s.ctrl_key(mode);
  s.together().move(col, row).press(button).apart();
  return s;
}

// The cells of a rectangle (corners in either order) set to one character
// and attribute.
inline void fill(Image& img, int c1, int r1, int c2, int r2, uint8_t ch, uint8_t attr) {
  if (c1 > c2) std::swap(c1, c2);
  if (r1 > r2) std::swap(r1, r2);
  for (int row = r1; row <= r2; ++row) {
    for (int col = c1; col <= c2; ++col) {
      img[at(col, row)] = ch;
      img[at(col, row) + 1] = attr;
    }
  }
}

inline void put(Image& img, int col, int row, uint8_t ch, uint8_t attr) {
  img[at(col, row)] = ch;
  img[at(col, row) + 1] = attr;
}

inline void text(Image& img, int col, int row, const std::string& s, uint8_t attr) {
  for (size_t k = 0; k < s.size(); ++k) put(img, col + static_cast<int>(k), row, static_cast<uint8_t>(s[k]), attr);
}

// A window as it stands over the document, drawn here on its own terms:
// the shadow (characters kept, attribute 7) two columns right and one row
// down, the body in blanks, the single-line frame.
inline void framed_window(Image& img, int left, int top, int right, int bottom, uint8_t attr) {
  for (int row = top + 1; row <= bottom + 1; ++row) {
    for (int col = left + 2; col <= right + 2; ++col) img[at(col, row) + 1] = 7;
  }
  fill(img, left, top, right, bottom, ' ', attr);
  for (int col = left + 1; col < right; ++col) {
    put(img, col, top, 0xC4, attr);
    put(img, col, bottom, 0xC4, attr);
  }
  for (int row = top + 1; row < bottom; ++row) {
    put(img, left, row, 0xB3, attr);
    put(img, right, row, 0xB3, attr);
  }
  put(img, left, top, 0xDA, attr);
  put(img, right, top, 0xBF, attr);
  put(img, left, bottom, 0xC0, attr);
  put(img, right, bottom, 0xD9, attr);
}

// Empty when equal; otherwise the first cell that differs.
inline std::string first_difference(const Image& got, const Image& want) {
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      size_t i = at(col, row);
      if (got[i] != want[i] || got[i + 1] != want[i + 1]) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "col %d row %d: got (%d, %d), want (%d, %d)", col, row, got[i], got[i + 1],
                      want[i], want[i + 1]);
        return buf;
      }
    }
  }
  return "";
}

}  // namespace picture
