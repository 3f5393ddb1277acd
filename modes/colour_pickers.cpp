#include "modes/colour_pickers.h"

#include "console/console.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/screen_image.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"
#include "ui/window_frame.h"
#include "ui/windows.h"

namespace {

struct Picker {
  const char* title;
  int top, bottom;   // the window spans columns 14 to 65
  int swatch_rows;
  void (*set_colour)(int colour);
};

constexpr int kLeft = 14, kRight = 65;

void pick(const Picker& picker) {
  bool picked = true;
  WindowFrame frame;
  open_frame(frame);
  open_window(kLeft, picker.top, kRight, picker.bottom, 31, picker.title);
  for (int i = 0; i < picker.swatch_rows; ++i) {
    for (int j = 0; j < 4; ++j) {
      fill_rect(16 + 12 * j, picker.top + 1 + 4 * i, 27 + 12 * j, picker.top + 4 + 4 * i, 0xDB, 4 * i + j);
    }
  }
  // Held to the swatches, the pointer can't miss one.
  mouse_confine(kLeft + 2, picker.top + 1, kRight - 2, picker.bottom - 1);
  mouse_show();
  for (;;) {
    if (mouse_pressed_since(Button::Either)) break;
    if (key_waiting()) {
      read_char();
      // A whole paste is one key: it closes the window, and none of it is
      // left over.
      if (char_paste_state()) drop_rest_of_paste();
      picked = false;
      break;
    }
    pc::idle();
  }
  if (picked) {
    // The colour is the swatch's own attribute, read back from the screen.
    int col = 1, row = 1;
    mouse_cell(col, row);
    mouse_hide();
    int colour = cell_at(col, row).attr & 0x0F;
    mouse_show();
    picker.set_colour(colour);
  }
  put_back_frame(frame);
  const pc::ScreenRect& all = pc::kWholeScreen;
  mouse_confine(all.left, all.top, all.right, all.bottom);
  set_screen_window();
  mouse_show();
}

}  // namespace

void pick_foreground() { pick({"Change Colour", 4, 21, 4, set_foreground_colour}); }

void pick_background() { pick({"Change Background Colour", 8, 17, 2, set_background_colour}); }
