// What the editing tests share: a fresh working directory per test, documents
// whose every cell differs, and places on the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pc/video.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace editing {

using Screen = std::vector<uint8_t>;
using support::document;
using support::read_file;
using support::write_file;

// A temporary directory that is the working directory while the test runs,
// so typed names stay short enough for the name field.
struct WorkDir : support::TempDir {
  WorkDir() : TempDir(AsWorkingDirectory) {}
};

// Printable characters and blinking attributes, no two neighbours alike;
// none of the window colours (7, 23, 31, 78, 79) appears, so a cell left
// by a window or a shade always shows.
inline Screen pattern(int seed) {
  Screen s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = static_cast<uint8_t>(0x21 + (i * 7 + seed) % 94);
    s[i * 2 + 1] = static_cast<uint8_t>(0x80 | ((i * 13 + seed * 5) & 0x7F));
  }
  return s;
}

inline int index_of(int col, int row) { return ((row - 1) * 80 + col - 1) * 2; }
inline uint8_t ch_of(const Screen& s, int col, int row) { return s[index_of(col, row)]; }
inline uint8_t attr_of(const Screen& s, int col, int row) { return s[index_of(col, row) + 1]; }
inline void set_cell(Screen& s, int col, int row, uint8_t ch, uint8_t attr) {
  s[index_of(col, row)] = ch;
  s[index_of(col, row) + 1] = attr;
}

// The editor started on doc.bin holding this document.
inline script::Result run_on(const Screen& doc, const script::Script& s) {
  write_file("doc.bin", doc);
  return script::run({"doc.bin"}, s);
}

// The n characters shown from (col, row) on.
inline std::string text_at(int col, int row, size_t n) {
  return script::row_text(row, col, col + static_cast<int>(n) - 1);
}

// The tones of a run that only starts: the banner's tune. A command that
// sounds nothing leaves a run with just these.
inline size_t tones_at_start(const Screen& doc) { return run_on(doc, script::Script()).tones.size(); }

struct Place {
  int col, row;
  bool operator==(const Place&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Place& p) { return o << '(' << p.col << ", " << p.row << ')'; }

// A drag of the left button along the path: the press with the move to its
// first place, each further move, and the release, each on its own pass.
inline script::Script drag(const std::vector<Place>& path) {
  script::Script s;
  s.together().move(path[0].col, path[0].row).press(0).apart();
  for (size_t i = 1; i < path.size(); ++i) s.move(path[i].col, path[i].row);
  s.release(0);
  return s;
}

// The press of a drag with these buttons, together with the move to the
// path's first place, then each further move on its own pass; the buttons
// are still held at the end, so the screen shows the shape being dragged.
inline script::Script held_drag(const std::vector<Place>& path, const std::vector<int>& buttons = {0}) {
  script::Script s;
  s.together().move(path[0].col, path[0].row);
  for (int b : buttons) s.press(b);
  s.apart();
  for (size_t i = 1; i < path.size(); ++i) s.move(path[i].col, path[i].row);
  return s;
}

// The same drag, its buttons released together at the end.
inline script::Script drag_with(const std::vector<Place>& path, const std::vector<int>& buttons) {
  script::Script s = held_drag(path, buttons).together();
  for (int b : buttons) s.release(b);
  return s.apart();
}

// The character map opened and a glyph clicked in it (32 to a row from
// (24, 8)): in a mouse mode that glyph becomes the brush.
inline script::Script choose_glyph(int code) {
  return script::Script().key(script::kF4).click(24 + code % 32, 8 + code / 32);
}

inline Place cursor() { return {pc::video.cursor_col, pc::video.cursor_row}; }

// Cells where two screens differ, as places.
inline std::vector<Place> differences(const Screen& a, const Screen& b) {
  std::vector<Place> out;
  for (int i = 0; i < 2000; ++i) {
    if (a[i * 2] != b[i * 2] || a[i * 2 + 1] != b[i * 2 + 1]) out.push_back({i % 80 + 1, i / 80 + 1});
  }
  return out;
}

}  // namespace editing
