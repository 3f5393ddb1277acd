#include "app/mode_loop.h"

#include <cstring>

#include "console/console.h"
#include "modes/box_mode.h"
#include "modes/colour_pickers.h"
#include "modes/drawing_mode.h"
#include "modes/text_mode.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/colours.h"
#include "ui/file_dialogs.h"
#include "ui/help_window.h"
#include "ui/windows.h"

int16_t quit_requested = 0;
ScreenImage clipboard_image;

namespace {

// Characters decide alone here, whatever shift keys are held; nothing is
// typed in box or drawing mode.
void dispatch_character(int ch, int16_t& mode, char* name) {
  switch (ch) {
    case 2:
      mode = Box;
      break;
    case 3:
      pick_background();
      break;
    case 4:
      mode = Drawing;
      break;
    case 11:
      toggle_blink();
      break;
    case 20:
      mode = text_mode(name);
      break;
    case 27:
      if (confirm_quit()) quit_requested = 1;
      break;
    default:
      break;
  }
}

void dispatch_extended(int scan, char* name) {
  switch (scan) {
    case 0x3B:  // F1
    case 0x23:  // Alt-H
      show_help();
      break;
    case 0x3C:  // F2
    case 0x1F:  // Alt-S
      save_dialog(name);
      break;
    case 0x3D:  // F3
    case 0x26:  // Alt-L
      load_dialog(name);
      break;
    case 0x2E:  // Alt-C
      copy_screen();
      break;
    case 0x2F:  // Alt-V
      paste_screen();
      break;
    default:
      break;
  }
}

}  // namespace

void mode_loop(char* name) {
  int16_t mode = text_mode(name);
  for (;;) {
    if (mouse_pressed_since(Either)) {
      if (mode == Box) {
        box_drag();
      } else {
        draw_drag();
      }
      continue;
    }
    if (quit_requested) return;
    if (key_waiting()) {
      // Nothing is typed here, and a paste gives no commands.
      bool pasted = paste_state() != 0;
      uint16_t key = read_key();
      if (pasted) continue;
      if (key & 0xFF) {
        dispatch_character(key & 0xFF, mode, name);
      } else {
        dispatch_extended(key >> 8, name);
      }
      continue;
    }
    pc::idle();
  }
}

void copy_screen() {
  mouse_hide();
  save_text(1, 1, 80, 25, clipboard_image);
  mouse_show();
}

void paste_screen() {
  mouse_hide();
  restore_text(1, 1, 80, 25, clipboard_image);
  mouse_show();
}

void reset_mode_loop() {
  quit_requested = 0;
  std::memset(clipboard_image, 0, sizeof clipboard_image);
}
