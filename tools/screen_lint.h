// What in a screen does not look as it was meant to: blinking that shows
// nothing, text in its own background colour, shapes that DOS's 9th pixel
// column draws apart and 8-pixel cells draw joined. Each finding names its cells as rectangles.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace endoom {

// Cells from (col, row) to (to_col, to_row), from 1, corners included.
struct CellRange {
  int col, row, to_col, to_row;
};

// "5,3", or "1,1-80,2" for more than one cell.
std::string range_text(const CellRange& range);

enum class FindingKind { BlinkUnchanged, InvisibleText, SplitLines };

struct Finding {
  FindingKind kind;
  int cells = 0;                  // how many
  std::vector<CellRange> ranges;  // top to bottom, then left to right
};

// Its name for scripts ("blink-unchanged") and its line in the report.
const char* finding_id(FindingKind kind);
const char* finding_text(FindingKind kind);

// The findings of a 4000-byte screen, in FindingKind's order; a kind with
// no cells is left out.
std::vector<Finding> lint_screen(const uint8_t* screen);

// Cells (col + row * 80, from 0) merged into rectangles: runs along a row,
// and runs of the same columns on rows that follow each other.
std::vector<CellRange> merged_ranges(const std::vector<bool>& marked);

}  // namespace endoom
