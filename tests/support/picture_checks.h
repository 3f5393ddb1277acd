// A PC text screen as a terminal must show it: the 4000-byte picture, and
// what is wrong with a cell or the whole canvas against it (the CP437
// glyph, the PC palette in 24-bit colour, blinking cells in either phase).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/pty_terminal.h"

namespace e2e {

// A 4000-byte document: 80x25 cells row-major from the top-left, each a
// character byte and an attribute byte (foreground bits 0-3, background
// bits 4-6, blink bit 7).
class Picture {
 public:
  static constexpr int kCols = 80, kRows = 25;
  explicit Picture(uint8_t ch = ' ', uint8_t attr = 0x07);
  static Picture from_bytes(std::string_view bytes);  // exactly 4000 bytes
  void set(int col, int row, uint8_t ch, uint8_t attr);
  uint8_t ch(int col, int row) const { return bytes_[index(col, row)]; }
  uint8_t attr(int col, int row) const { return bytes_[index(col, row) + 1]; }
  const std::string& bytes() const { return bytes_; }

 private:
  static size_t index(int col, int row) { return static_cast<size_t>(row * kCols + col) * 2; }
  std::string bytes_;
};

// The reference glyph of a code page 437 character byte (0 as a space,
// 255 as U+00A0), and the PC text palette.
char32_t cp437_glyph(uint8_t ch);
Rgb pc_colour(int index);

// How a blinking cell may be caught: in either phase, or in one.
enum class BlinkPhase { Either, Glyph, Hidden };

// What is wrong with the cell against a character byte and attribute as the
// editor must draw them (the CP437 glyph, the PC palette in 24-bit colour;
// a blinking cell in its glyph phase, or hidden in its background colour);
// empty when it is right.
std::string cell_problem(const Cell& cell, uint8_t ch, uint8_t attr, BlinkPhase phase = BlinkPhase::Either);
// The first cell of the canvas that does not show the picture, with the
// mouse pointer (if at a cell) drawn as the PC driver draws it: attribute
// (a AND 0x77) XOR 0x77. Empty when every cell is right.
std::string picture_problem(const PtyTerminal& t, const Picture& picture,
                            std::optional<std::pair<int, int>> pointer = std::nullopt,
                            BlinkPhase phase = BlinkPhase::Either);
// What stands outside the canvas that should not: nothing beside it or
// below it but, in a terminal of 26 rows or more, the status row on row 26
// (its first cell the mode's name). Empty when right.
std::string outside_canvas_problem(const PtyTerminal& t);
// Where two 4000-byte images differ, cell by cell (the first few), for
// failure messages; empty when they are equal.
std::string image_difference(std::string_view got, std::string_view want);
// Whether a blinking cell shows its hidden phase (glyph drawn in its
// background colour, or a blank on it).
bool blink_hidden(const Cell& cell, uint8_t attr);

}  // namespace e2e
