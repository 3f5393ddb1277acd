#include "modes/fill_mode.h"

#include <cstdint>

#include "console/console.h"
#include "modes/modes_state.h"
#include "mouse/mouse.h"
#include "pc/video.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"

namespace {

bool same(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

// Cells waiting for their neighbours to be looked at. A cell is painted as
// it goes on, and a painted cell no longer matches, so each goes on once.
int16_t waiting[pc::kCells];

}  // namespace

void flood_fill(int col, int row, int ch, int attr) {
  if (col < 1 || col > pc::kColumns || row < 1 || row > pc::kRows) return;
  const Cell target = cell_at(col, row);
  const Cell paint{static_cast<uint8_t>(ch), static_cast<uint8_t>(attr)};
  if (same(target, paint)) return;
  int count = 0;
  put_cell(col, row, ch, attr);
  waiting[count++] = static_cast<int16_t>(pc::cell_index(col, row));
  while (count > 0) {
    int index = waiting[--count];
    int c = index % pc::kColumns + 1, r = index / pc::kColumns + 1;
    const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
    for (const auto& n : neighbours) {
      if (n[0] < 1 || n[0] > pc::kColumns || n[1] < 1 || n[1] > pc::kRows) continue;
      if (!same(cell_at(n[0], n[1]), target)) continue;
      put_cell(n[0], n[1], ch, attr);
      waiting[count++] = static_cast<int16_t>(pc::cell_index(n[0], n[1]));
    }
  }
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
