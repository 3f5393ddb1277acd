#include "app/mode_loop.h"

#include "console/console.h"
#include "console/keys.h"
#include "modes/block_mode.h"
#include "modes/box_mode.h"
#include "modes/colour_pickers.h"
#include "modes/drawing_mode.h"
#include "modes/fill_mode.h"
#include "modes/frame_mode.h"
#include "modes/line_mode.h"
#include "modes/text_mode.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/colours.h"
#include "ui/windows.h"

namespace {

// What one press does in each mode but block mode, as one step.
void (*press_command(int16_t mode))() {
  switch (mode) {
    case Drawing:
      return draw_drag;
    case Line:
      return line_drag;
    case Frame:
      return frame_drag;
    case Fill:
      return fill_click;
    default:
      return box_drag;
  }
}

// Block mode's own keys, while a copy floats: true when taken.
bool block_key(int ch) {
  if (!block_floating()) return false;
  switch (ch) {
    case 'H':
    case 'h':
      mirror_float_left_right();
      return true;
    case 'V':
    case 'v':
      mirror_float_top_bottom();
      return true;
    case kCharEsc:
      drop_float();
      return true;
    default:
      return false;
  }
}

// Characters decide alone here, whatever shift keys are held; nothing is
// typed in the mouse modes.
void dispatch_character(int ch, int16_t& mode, char* name) {
  if (mode == Block && block_key(ch)) return;
  switch (ch) {
    case kCharCtrlB:
      mode = Box;
      break;
    case kCharCtrlC:
      run_as_step(pick_background);
      break;
    case kCharCtrlD:
      mode = Drawing;
      break;
    case kCharCtrlK:
      toggle_blink();
      break;
    case kCharCtrlT:
      drop_float();
      mode = text_mode(name);
      break;
    case kCharEsc:
      if (confirm_quit()) quit_requested = 1;
      break;
    default:
      break;
  }
}

void dispatch(uint16_t key, int16_t& mode, char* name) {
  if (key & 0xFF) {
    dispatch_character(key & 0xFF, mode, name);
  } else {
    CommandPlace place{Loop::ModeLoop, name};
    place.mode = mode;
    run_extended_command(key >> 8, place);
    mode = place.mode;
  }
}

}  // namespace

void mode_loop(char* name) {
  int16_t mode = text_mode(name);
  for (;;) {
    if (mouse_pressed_since(Either)) {
      // One box, stroke, line, frame or fill from press to release: one
      // step each. Block mode makes its own steps of its stamps.
      if (mode == Block) {
        block_press();
      } else {
        run_as_step(press_command(mode));
      }
      continue;
    }
    if (quit_requested) return;
    if (key_waiting()) {
      // Nothing is typed here, and a paste gives no commands.
      bool pasted = paste_state() != 0;
      uint16_t key = read_key();
      if (pasted) continue;
      // No command sees a floating copy: it comes off first and goes on
      // again after, unless the mode was left.
      take_float_off();
      dispatch(key, mode, name);
      if (mode == Block) {
        put_float_on();
      } else {
        drop_float();
      }
      continue;
    }
    if (mode == Block) follow_pointer();
    // Closing the window here asks the quit question, as Esc does.
    pc::idle(pc::OnClose::Esc);
  }
}
