#include "terminal/hand_over_pass.h"

namespace term {

Pass HandOverPass::run(InputSource& source) {
  Pass pass = Pass::Nothing;
  InputEvent event;
  while (holding_ || source.next(event)) {
    if (holding_) {
      event = held_;
      holding_ = false;
    }
    HandOver result = source.give(event);
    if (result == HandOver::Taken) {
      pass = Pass::Handed;
      // The program polls the mouse: it looks before anything more is
      // taken, also what reaches the host later in this wait.
      if (event.kind != InputEvent::Kind::Key) return Pass::Stop;
    } else if (result == HandOver::KeyboardFull && pass == Pass::Handed) {
      held_ = event;
      holding_ = true;
      return Pass::Stop;
    }
  }
  return pass;
}

}  // namespace term
