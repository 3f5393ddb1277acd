#include "modes/rubber_band.h"

#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "modes/drag_cover.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/colours.h"
#include "screen/screen_image.h"

namespace {

// Pointer hidden: the old shape's cells back, the shape drawn again.
void redraw(const RubberBand& band, const Corner& start, const Corner& end, const uint8_t* under) {
  mouse_hide();
  put_back(start, end, under);
  band.draw(start, end);
  mouse_show();
}

}  // namespace

int read_drag_key() {
  if (!key_waiting()) return -1;
  bool pasted = paste_state() != 0;
  uint16_t key = read_key();
  return pasted ? 0 : key;
}

pc::ScreenRect spanned(const Corner& a, const Corner& b) {
  return {std::min(a.col, b.col), std::min(a.row, b.row), std::max(a.col, b.col), std::max(a.row, b.row)};
}

void save_under(const Corner& a, const Corner& b, uint8_t* under) {
  pc::ScreenRect r = spanned(a, b);
  save_text(r.left, r.top, r.right, r.bottom, under);
}

void put_back(const Corner& a, const Corner& b, const uint8_t* under) {
  pc::ScreenRect r = spanned(a, b);
  restore_text(r.left, r.top, r.right, r.bottom, under);
}

void rubber_band_drag(const RubberBand& band) {
  Corner start{1, 1};
  mouse_cell(start.col, start.row);
  Corner current = start;
  Corner previous = kNoCorner;
  ScreenImage under;
  set_cursor_shape(None);
  DragCover cover;

  while (mouse_held(Either)) {
    int key = read_drag_key();
    bool took_key = key >= 0;
    if (took_key) {
      int ch = key & 0xFF;
      bool restyled = false;
      if (ch == kCharEsc) {
        mouse_hide();
        put_back(start, previous, under);
        mouse_show();
        return;
      }
      if (ch == kCharCtrlC) {
        cycle_background();
        restyled = true;
      } else if (band.restyle != nullptr) {
        restyled = band.restyle(static_cast<uint16_t>(key));
      }
      if (restyled && previous != kNoCorner) redraw(band, start, previous, under);
    }
    mouse_cell(current.col, current.row);
    if (current == previous) {
      // A held, unmoving button waits for the next move or release.
      if (!took_key) pc::idle();
      continue;
    }
    mouse_hide();
    put_back(start, previous, under);
    save_under(start, current, under);
    band.draw(start, current);
    mouse_show();
    previous = current;
  }
}
