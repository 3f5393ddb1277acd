#include "modes/fill_mode.h"

#include <bitset>
#include <cstdint>

#include "console/console.h"
#include "modes/mirror_pen.h"
#include "modes/modes_state.h"
#include "mouse/mouse.h"
#include "pc/video.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

namespace {

using Region = std::bitset<pc::kCells>;

bool same(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

// Cells waiting for their neighbours to be looked at.
int16_t waiting[pc::kCells];

// The cells of the same character and colours as the one at (col, row)
// that join it side by side, read from the document as it is.
Region region_at(int col, int row) {
  const Cell target = cell_at(col, row);
  Region region;
  int count = 0;
  region.set(static_cast<size_t>(pc::cell_index(col, row)));
  waiting[count++] = static_cast<int16_t>(pc::cell_index(col, row));
  while (count > 0) {
    int index = waiting[--count];
    int c = index % pc::kColumns + 1, r = index / pc::kColumns + 1;
    const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
    for (const auto& n : neighbours) {
      if (n[0] < 1 || n[0] > pc::kColumns || n[1] < 1 || n[1] > pc::kRows) continue;
      const auto at = static_cast<size_t>(pc::cell_index(n[0], n[1]));
      if (region[at] || !same(cell_at(n[0], n[1]), target)) continue;
      region.set(at);
      waiting[count++] = static_cast<int16_t>(at);
    }
  }
  return region;
}

void paint(const Region& region, int ch, int attr) {
  for (int i = 0; i < pc::kCells; ++i) {
    if (region[static_cast<size_t>(i)]) put_cell(i % pc::kColumns + 1, i / pc::kColumns + 1, ch, attr);
  }
}

bool on_screen(int col, int row) { return col >= 1 && col <= pc::kColumns && row >= 1 && row <= pc::kRows; }

}  // namespace

// Every region is read before any cell is written; a region that holds
// the image of one already taken is filled once, in the original's glyph.
// Regions of one document never overlap, so the original is simply written
// last.
void flood_fill(int col, int row, int ch, int attr) {
  if (!on_screen(col, row)) return;
  struct Job {
    Region cells;
    uint8_t ch;
  };
  Job jobs[4];
  int count = 0;
  Region taken;
  auto take = [&](const Corner& at, uint8_t glyph) {
    if (taken[static_cast<size_t>(pc::cell_index(at.col, at.row))]) return;
    Region region = region_at(at.col, at.row);
    taken |= region;
    const Cell paint_cell{glyph, static_cast<uint8_t>(attr)};
    if (!same(cell_at(at.col, at.row), paint_cell)) jobs[count++] = {region, glyph};
  };
  take({col, row}, static_cast<uint8_t>(ch));
  MirrorImage images[3];
  for (int i = 0, n = mirror_images({col, row}, modes_state.mirror, pc::kColumns, pc::kRows, images); i < n; ++i) {
    take(images[i].at, turned(static_cast<uint8_t>(ch), images[i].left_right, images[i].top_bottom));
  }
  for (int j = count - 1; j >= 0; --j) paint(jobs[j].cells, jobs[j].ch, attr);
}

// The cells are read with the pointer hidden, or its inverted colours would
// make the cell under it a region of its own.
void fill_click() {
  int col = 1, row = 1;
  mouse_cell(col, row);
  set_cursor_shape(CursorShape::None);
  mouse_hide();
  flood_fill(col, row, modes_state.brush_character, paint_attribute());
  mouse_show();
}

const MouseMode kFillMode{.mode = EditMode::Fill, .name = "FILL", .press = fill_click};
