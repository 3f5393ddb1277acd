#include "app/mode_loop.h"

#include "console/console.h"
#include "modes/commands.h"
#include "modes/modes_state.h"
#include "modes/mouse_mode.h"
#include "modes/status_clicks.h"
#include "modes/text_mode.h"
#include "mouse/mouse.h"
#include "pc/machine.h"

namespace {

void enter(EditMode mode) {
  modes_state.text_editing = false;
  modes_state.mode = mode;
  if (const auto run = mouse_mode(mode).enter) run();
}

void leave(EditMode mode) {
  if (const auto run = mouse_mode(mode).leave) run();
}

EditMode text_editing(FileName& name) {
  EditMode mode = text_mode(name);
  enter(mode);
  return mode;
}

// The mode's own keys first, then the shared commands; characters decide
// alone here, whatever shift keys are held, and nothing is typed.
void dispatch(uint16_t key, int shift, EditMode& mode, FileName& name) {
  const MouseMode& current = mouse_mode(mode);
  if (current.own_key != nullptr && current.own_key(key)) return;
  const KeyCommand* command = find_key_command(key, shift, Loop::ModeLoop);
  if (command == nullptr) return;
  CommandPlace place{Loop::ModeLoop, name};
  place.mode = mode;
  run_key_command(*command, place);
  if (place.to_text_editing) {
    leave(mode);
    mode = text_editing(name);
  } else if (place.mode != mode) {
    leave(mode);
    mode = place.mode;
    enter(mode);
  }
}

}  // namespace

void mode_loop(FileName& name) {
  EditMode mode = text_editing(name);
  for (;;) {
    const MouseMode& current = mouse_mode(mode);
    if (mouse_pressed_since(Button::Either)) {
      // One press from press to release: one step, unless the mode makes
      // its own.
      if (current.press_is_step) {
        run_as_step(current.press);
      } else {
        current.press();
      }
      continue;
    }
    if (quit_requested) {
      leave(mode);
      return;
    }
    if (key_waiting()) {
      // Nothing is typed here, and a paste gives no commands.
      bool pasted = paste_state() != 0;
      int shift = shift_state();
      uint16_t key = read_key();
      if (pasted) continue;
      // No command sees what the mode shows over the document: it comes
      // off first and goes on again after, while the mode lasts.
      if (current.cover != nullptr) current.cover->take_off();
      dispatch(key, shift, mode, name);
      if (const ModeCover* cover = mouse_mode(mode).cover) cover->put_on();
      continue;
    }
    if (serve_status_click()) continue;
    if (current.cover != nullptr) current.cover->follow_pointer();
    // Closing the window here asks the quit question, as Esc does.
    pc::idle(pc::OnClose::Esc);
  }
}
