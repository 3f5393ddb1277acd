#include "app/mode_loop.h"

#include "console/console.h"
#include "console/keys.h"
#include "modes/box_mode.h"
#include "modes/colour_pickers.h"
#include "modes/drawing_mode.h"
#include "modes/text_mode.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/colours.h"
#include "ui/windows.h"

namespace {

// Characters decide alone here, whatever shift keys are held; nothing is
// typed in box or drawing mode.
void dispatch_character(int ch, int16_t& mode, char* name) {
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
      mode = text_mode(name);
      break;
    case kCharEsc:
      if (confirm_quit()) quit_requested = 1;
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
      // One box, from press to release, or one stroke: one step each.
      run_as_step(mode == Box ? box_drag : draw_drag);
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
        CommandPlace place{Loop::ModeLoop, name};
        run_extended_command(key >> 8, place);
      }
      continue;
    }
    // Closing the window here asks the quit question, as Esc does.
    pc::idle(pc::OnClose::Esc);
  }
}
