/*
 * Judges every cell of an 80x25 text screen against three kinds of finding, one pass over the
 * screen for each kind. In a pass, marks decides cell by cell, a map of 2000 flags collects the
 * hits, and merged_ranges turns the map into rectangles counted from 1. The remaining functions
 * put kinds and rectangles into words. The screen is read and never changed, and nothing is kept
 * between calls.
 */
#include "tools/screen_lint.h"

#include <algorithm>

#include "vga/rom_font.h"

namespace endoom {
namespace {

constexpr int kCols = 80, kRows = 25;

bool blank(uint8_t glyph) { return glyph == 0 || glyph == 32 || glyph == 255; }
int foreground(uint8_t attribute) { return attribute & 0x0F; }
// Bit 7 is the blink flag, so a background is 0 to 7 and a foreground of 8 to 15 never equals it.
// Attribute 0x91 blinks, with 1 as both colours.
int background(uint8_t attribute) { return (attribute >> 4) & 0x07; }
bool blinks(uint8_t attribute) { return (attribute & 0x80) != 0; }

// Whether the glyph's pixel column (0 the leftmost) is lit in pixel row y.
bool lit(uint8_t glyph, int column, int y) { return (vga::kRomFont[glyph * vga::kGlyphRows + y] >> (7 - column)) & 1; }

// Text mode draws a 9th column for every glyph: a copy of the 8th for
// C0-DF, so those join the next cell as 8-pixel cells do; the background
// for the rest, which DOS draws apart where 8-pixel cells touch.
bool split_by_ninth_column(uint8_t glyph, uint8_t next) {
  if (glyph >= 0xC0 && glyph <= 0xDF) return false;
  for (int y = 0; y < vga::kGlyphRows; ++y) {
    // Both pixels must be lit in the same row; shapes that touch diagonally do not count.
    if (lit(glyph, 7, y) && lit(next, 0, y)) return true;
  }
  return false;
}

bool marks(FindingKind kind, const uint8_t* screen, int col, int row) {
  const uint8_t* cell = screen + (row * kCols + col) * 2;
  uint8_t glyph = cell[0], attribute = cell[1];
  bool same_colours = foreground(attribute) == background(attribute);
  switch (kind) {
    case FindingKind::BlinkUnchanged:
      // A blinking letter in its background's colour is found here and as InvisibleText too, so
      // the counts of two kinds can share cells.
      return blinks(attribute) && (blank(glyph) || same_colours);
    case FindingKind::InvisibleText:
      return !blank(glyph) && same_colours;
    case FindingKind::SplitLines:
      // The column test comes first: past column 79, cell[2] would be the next row's first glyph,
      // or beyond the screen on the last row. The left cell of the pair is the one marked.
      return col + 1 < kCols && split_by_ninth_column(glyph, cell[2]);
  }
  return false;
}

}  // namespace

std::string range_text(const CellRange& r) {
  std::string text = std::to_string(r.col) + "," + std::to_string(r.row);
  if (r.to_col != r.col || r.to_row != r.row) text += "-" + std::to_string(r.to_col) + "," + std::to_string(r.to_row);
  return text;
}

const char* finding_id(FindingKind kind) {
  switch (kind) {
    case FindingKind::BlinkUnchanged: return "blink-unchanged";
    case FindingKind::InvisibleText: return "invisible-text";
    case FindingKind::SplitLines: return "split-lines";
  }
  return "";
}

const char* finding_text(FindingKind kind) {
  switch (kind) {
    case FindingKind::BlinkUnchanged:
      return "blinking cells whose two phases look the same (a blank glyph, or the foreground in the background's "
             "colour)";
    case FindingKind::InvisibleText:
      return "text that can't be seen: a glyph in its own background's colour";
    case FindingKind::SplitLines:
      return "shapes that DOS draws apart and 640x400 ports draw joined: a glyph outside C0-DF lit at its right edge "
             "beside a cell lit at its left, where DOS's 9th pixel column is the background and 8-pixel cells have none";
  }
  return "";
}

// The map must hold 2000 flags, since the indexes are not checked.
std::vector<CellRange> merged_ranges(const std::vector<bool>& marked) {
  std::vector<CellRange> done, open;  // open: those that reach the row above
  for (int row = 0; row < kRows; ++row) {
    std::vector<CellRange> next;
    for (int col = 0; col < kCols; ++col) {
      if (!marked[static_cast<size_t>(row * kCols + col)]) continue;
      int end = col;
      while (end + 1 < kCols && marked[static_cast<size_t>(row * kCols + end + 1)]) ++end;
      CellRange run{col + 1, row + 1, end + 1, row + 1};
      for (size_t i = 0; i < open.size(); ++i) {
        // Both ends must match for a rectangle to grow. Columns 1-3 on rows 1 and 2 become
        // 1,1-3,2, but 1-3 above 1-4 stay two ranges.
        if (open[i].col == run.col && open[i].to_col == run.to_col) {
          run.row = open[i].row;
          open.erase(open.begin() + static_cast<long>(i));
          break;
        }
      }
      next.push_back(run);
      col = end;
    }
    // Runs that were continued have been erased from open, so what is left ended on the row above.
    done.insert(done.end(), open.begin(), open.end());
    open = next;
  }
  done.insert(done.end(), open.begin(), open.end());
  // Rectangles are collected as they end, so a tall one from row 1 can come after a short one from
  // row 2.
  std::stable_sort(done.begin(), done.end(), [](const CellRange& a, const CellRange& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  return done;
}

std::vector<Finding> lint_screen(const uint8_t* screen) {
  std::vector<Finding> findings;
  for (FindingKind kind : {FindingKind::BlinkUnchanged, FindingKind::InvisibleText, FindingKind::SplitLines}) {
    std::vector<bool> marked(kCols * kRows, false);
    int count = 0;
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kCols; ++col) {
        if (!marks(kind, screen, col, row)) continue;
        marked[static_cast<size_t>(row * kCols + col)] = true;
        ++count;
      }
    }
    if (count > 0) findings.push_back({kind, count, merged_ranges(marked)});
  }
  return findings;
}

}  // namespace endoom
