#include "terminal/hand_over.h"

#include <algorithm>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"

namespace term {
namespace {

// Reports from outside the canvas (a larger terminal) land on its edge.
void move_pointer(const InputEvent& event) {
  int unit_row = event.row > pc::kRows || event.unit_row < 0 ? 0 : event.unit_row;
  pc::move_pointer_within_cell(std::clamp(event.col, 1, pc::kColumns), std::clamp(event.row, 1, pc::kRows),
                               unit_row);
}

int driver_button(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return 0;
    case MouseButton::Right:
      return 1;
    default:
      return -1;
  }
}

}  // namespace

HandOver hand_over(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  if (event.kind == Kind::Key) {
    return pc::store_key(event.key, event.shift, event.paste) ? HandOver::Taken : HandOver::KeyboardFull;
  }
  if (event.button == MouseButton::Middle || event.button == MouseButton::Wheel) {
    return HandOver::Ignored;
  }
  int button = driver_button(event.button);
  bool down = event.kind == Kind::MousePress;
  if (down && button < 0) return HandOver::Ignored;
  // A press under the canvas reaches no mode: on the status row it is the
  // status row's, further down nobody's.
  if (down && event.row > pc::kRows) {
    if (event.row == pc::kRows + 1) pc::take_status_press(std::clamp(event.col, 1, pc::kColumns), button);
    return HandOver::Taken;
  }
  move_pointer(event);
  if (event.kind == Kind::MouseMove) return HandOver::Taken;
  if (button >= 0) {
    pc::set_button(button, down);
  } else {
    // The X10 form does not say which button went up.
    pc::set_button(0, false);
    pc::set_button(1, false);
  }
  return HandOver::Taken;
}

}  // namespace term
