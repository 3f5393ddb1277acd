/*
 * Readers put cells by their place in the picture, and those within the 25 rows and 80 columns
 * taken are stored with the current era as a stamp. Places outside only widen the recorded extent,
 * from which notes() later words what was dropped. clear() moves to a new era instead of wiping,
 * so screen(), cells_taken() and notes() count a cell only while its stamp matches.
 */
#include "art/art_canvas.h"

#include <algorithm>

namespace art {
namespace {

std::string range(const char* what, long long first, long long last) {
  return first == last ? std::string(what) + " " + std::to_string(first)
                       : std::string(what) + "s " + std::to_string(first) + "-" + std::to_string(last);
}

}  // namespace

Canvas::Canvas(long long first_row, BrightBackgrounds bright) : first_row_(first_row), bright_(bright) {}

// row is taken and col is 0-79.
void Canvas::store(long long row, long long col, uint8_t ch, Colours colours) {
  // With first_row_ 10, row 12 and column 5 land at index 2 * 80 + 5 = 165.
  cells_[static_cast<size_t>((row - first_row_) * kColumns + col)] = {ch, colours, era_};
  ++touched_;
}

// Runs before the clipping in put() and fill(), since the extent must also cover what is not
// stored.
void Canvas::note_extent(long long row, long long last_col) {
  last_row_ = std::max(last_row_, row);
  last_col_ = std::max(last_col_, last_col);
  if (row < first_row_) above_ = true;
}

void Canvas::put(long long row, long long col, uint8_t ch, Colours colours) {
  note_extent(row, col);
  if (row_taken(row) && col >= 0 && col < kColumns) store(row, col, ch, colours);
}

void Canvas::fill(long long row, long long from, long long to, uint8_t ch, Colours colours) {
  if (from > to) return;
  note_extent(row, to);
  // Columns 70-99 keep 70-79, ten cells, though the extent has noted 99.
  long long first = std::max(from, 0LL), last = std::min<long long>(to, kColumns - 1);
  if (!row_taken(row) || first > last) return;
  Cell* at = &cells_[static_cast<size_t>((row - first_row_) * kColumns + first)];
  std::fill(at, at + (last - first + 1), Cell{ch, colours, era_});
  touched_ += last - first + 1;
}

void Canvas::clear() {
  // Era 0 stays unused, as it is the stamp of cells never written; after a wrap, old stamps could
  // match again.
  if (++era_ == 0) {
    // Every era used up: the cells are wiped once and counting starts again.
    cells_ = {};
    era_ = 1;
    touched_ += static_cast<long long>(cells_.size());
  }
  last_row_ = last_col_ = -1;
  above_ = false;
}

int Canvas::cells_taken() const {
  return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [this](const Cell& c) { return holds(c); }));
}

Screen Canvas::screen() const {
  Screen out;
  for (size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    uint8_t attr = 7;
    bool held = holds(cell);
    if (held) {
      const Colours& c = cell.colours;
      // Foreground 15 on background 9 gives 0x1F, and 0x9F under Blink.
      attr = static_cast<uint8_t>((c.fg & 0x0F) | (c.bg & 0x07) << 4 | (c.blink ? 0x80 : 0));
      // The dark twin, blinking where asked: on the PC's screen bit 7 of
      // the attribute blinks.
      if ((c.bg & 0x08) && bright_ == BrightBackgrounds::Blink) attr |= 0x80;
    }
    out[i * 2] = held ? cell.ch : ' ';
    out[i * 2 + 1] = attr;
  }
  return out;
}

std::vector<std::string> Canvas::notes() const {
  std::vector<std::string> out;
  if (above_) out.push_back(range("row", 1, first_row_) + " not taken");
  // With first_row_ 0 and last_row_ 39 this reads "rows 26-40": the numbers shown count from 1.
  if (last_row_ >= first_row_ + kRows)
    out.push_back(range("row", first_row_ + kRows + 1, last_row_ + 1) + " not taken");
  if (last_col_ >= kColumns) out.push_back(range("column", kColumns + 1, last_col_ + 1) + " not taken");
  long long bright =
      std::count_if(cells_.begin(), cells_.end(), [this](const Cell& c) { return holds(c) && (c.colours.bg & 0x08); });
  if (bright > 0) {
    out.push_back(std::to_string(bright) +
                  (bright == 1 ? " cell had a bright background, " : " cells had bright backgrounds, ") +
                  (bright_ == BrightBackgrounds::Dark ? "made dark" : "made dark and blinking"));
  }
  return out;
}

}  // namespace art
