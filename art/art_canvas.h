// The part of a picture that an import takes: 25 rows from a first row,
// the first 80 columns. Readers put cells anywhere in the picture; what
// falls outside is counted, and bright backgrounds, which the PC's text
// screen shows only in place of blinking, become dark or blinking as asked.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vga/text_raster.h"

namespace art {

constexpr int kColumns = vga::kTextColumns;
constexpr int kRows = vga::kTextRows;
constexpr size_t kScreenBytes = vga::kTextScreenBytes;
using Screen = std::array<uint8_t, kScreenBytes>;

enum class BrightBackgrounds : uint8_t { Dark, Blink };

// A cell's colours as a picture holds them: PC colours 0-15, and blink.
struct Colours {
  uint8_t fg = 7, bg = 0;
  bool blink = false;
};

class Canvas {
 public:
  // first_row counts from 0.
  Canvas(long long first_row, BrightBackgrounds bright);

  // Row and column count from 0; a picture's rows go on without end.
  void put(long long row, long long col, uint8_t ch, Colours colours);
  // This character in these colours from column `from` to `to` of the row.
  void fill(long long row, long long from, long long to, uint8_t ch, Colours colours);
  // Blanks in these colours from column `from` to `to` of the row.
  void erase(long long row, long long from, long long to, Colours colours) { fill(row, from, to, ' ', colours); }
  // Forgets every cell put so far, at the cost of none of them.
  void clear();

  // Cells written or wiped so far: what the drawing cost, however long the
  // picture; cells outside the part taken cost nothing.
  long long cells_touched() const { return touched_; }

  bool holds_cells() const { return last_row_ >= 0; }
  int cells_taken() const;
  long long rows() const { return last_row_ + 1; }
  long long first_row() const { return first_row_; }

  // The 4000 bytes: the cells taken, the blank in attribute 7 elsewhere.
  Screen screen() const;
  // What was dropped or changed, one line each ("rows 26-40 not taken").
  std::vector<std::string> notes() const;

 private:
  struct Cell {
    uint8_t ch;
    Colours colours;
    uint32_t era;  // the cell holds something when this is the canvas's era
  };
  bool holds(const Cell& cell) const { return cell.era == era_; }
  void note_extent(long long row, long long last_col);
  bool row_taken(long long row) const { return row >= first_row_ && row < first_row_ + kRows; }
  void store(long long row, long long col, uint8_t ch, Colours colours);

  long long first_row_;
  BrightBackgrounds bright_;
  std::array<Cell, kColumns * kRows> cells_{};
  // A clear starts a new era, so that the cells put before it hold nothing.
  uint32_t era_ = 1;
  long long touched_ = 0;
  long long last_row_ = -1, last_col_ = -1;
  bool above_ = false;  // a cell was put on a row before the first taken
};

}  // namespace art
