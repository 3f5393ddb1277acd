#include "modes/rubber_band.h"

#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "modes/drag_cover.h"
#include "modes/mirror_pen.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/colours.h"
#include "screen/screen_image.h"

namespace {

// What the shape and its mirror images cover, saved before they are drawn.
struct Under {
  pc::ScreenRect rects[4];
  ScreenImage cells[4];
  int count = 0;
};

void save_under(const Corner& a, const Corner& b, Under& under) {
  under.rects[0] = spanned(a, b);
  under.count = 1 + mirror_rects(under.rects[0], modes_state.mirror, under.rects + 1);
  for (int i = 0; i < under.count; ++i) {
    const pc::ScreenRect& r = under.rects[i];
    save_text(r.left, r.top, r.right, r.bottom, under.cells[i]);
  }
}

// Nothing is put back before anything was saved.
void put_back(const Under& under) {
  for (int i = under.count - 1; i >= 0; --i) {
    const pc::ScreenRect& r = under.rects[i];
    restore_text(r.left, r.top, r.right, r.bottom, under.cells[i]);
  }
}

// The key typed, as the policy reads it: -1 while none waits, 0 for one
// that is read and dropped.
int read_drag_key(DragKeys keys) {
  if (!key_waiting()) return -1;
  if (keys == DragKeys::Characters) {
    int ch = read_char();
    return char_paste_state() ? 0 : ch;
  }
  bool pasted = paste_state() != 0;
  uint16_t key = read_key();
  return pasted ? 0 : key;
}

struct Band {
  const DragShape& shape;
  Corner start, current, previous;
  Under under;

  // Pointer hidden: the old shape's cells back, the shape drawn again.
  void redraw() {
    mouse_hide();
    put_back(under);
    shape.draw(start, previous);
    mouse_show();
  }

  void take_away() {
    mouse_hide();
    put_back(under);
    mouse_show();
  }

  // True when the key gives the drag up.
  bool take_key(int key) {
    int ch = key & 0xFF;
    if (ch == kCharEsc) return true;
    if (shape.keys == DragKeys::EscOnly) return false;
    if (ch == kCharCtrlC) {
      cycle_background();
      if (shape.keys == DragKeys::Characters) {
        // Over what is drawn, or the start cell alone before anything is.
        mouse_hide();
        shape.draw(start, current);
        mouse_show();
      } else if (previous != kNoCorner) {
        redraw();
      }
      return false;
    }
    if (shape.keys == DragKeys::KeyWords && shape.restyle != nullptr && shape.restyle(static_cast<uint16_t>(key)) &&
        previous != kNoCorner) {
      redraw();
    }
    return false;
  }
};

}  // namespace

pc::ScreenRect spanned(const Corner& a, const Corner& b) {
  return {std::min(a.col, b.col), std::min(a.row, b.row), std::max(a.col, b.col), std::max(a.row, b.row)};
}

Corner pointer_corner() {
  Corner at{1, 1};
  mouse_cell(at.col, at.row);
  return at;
}

bool drag(const DragShape& shape, const Corner& start, Corner& end) {
  Band band{shape, start, start, kNoCorner, {}};
  set_cursor_shape(CursorShape::None);
  DragCover cover;

  while (mouse_held(Button::Either)) {
    int key = read_drag_key(shape.keys);
    bool took_key = key >= 0;
    if (took_key && key != 0 && band.take_key(key)) {
      band.take_away();
      return false;
    }
    mouse_cell(band.current.col, band.current.row);
    if (band.current == band.previous) {
      // A held, unmoving button waits for the next move or release.
      if (!took_key) pc::idle();
      continue;
    }
    mouse_hide();
    put_back(band.under);
    save_under(band.start, band.current, band.under);
    shape.draw(band.start, band.current);
    mouse_show();
    band.previous = band.current;
  }
  if (band.previous == kNoCorner) return false;
  end = band.previous;
  if (!shape.stays) band.take_away();
  return true;
}
