/*
 * While the canvas is hidden, passes left and right button releases on to pc and picks which
 * dropped events ask for a bell.
 */
#include "terminal/unseen_input.h"

#include "pc/keyboard.h"
#include "pc/mouse_driver.h"

namespace term {

HandOver hand_over_unseen(const InputEvent& event) {
  // Presses stop here, so pc may get a release whose press it never saw.
  if (event.kind != InputEvent::Kind::MouseRelease) return HandOver::Ignored;
  switch (event.button) {
    case MouseButton::Left:
      pc::set_button(0, false);
      return HandOver::Taken;
    case MouseButton::Right:
      pc::set_button(1, false);
      return HandOver::Taken;
    case MouseButton::None:
      // The X10 form does not say which button went up.
      pc::set_button(0, false);
      pc::set_button(1, false);
      return HandOver::Taken;
    default:
      return HandOver::Ignored;
  }
}

bool drop_rings(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key:
      // Typed keys lack kPasted and ring; in a pasted "abc" only the key with kPasteStart does.
      return !(event.paste & pc::kPasted) || (event.paste & pc::kPasteStart);
    case InputEvent::Kind::MousePress:
      return event.button == MouseButton::Left || event.button == MouseButton::Right;
    default:
      return false;
  }
}

}  // namespace term
