#include "terminal/signal_actions.h"

#include "pc/machine.h"
#include "terminal/signals.h"

namespace term::signals {

void act_on(Actions& host) {
  unsigned noted = take();
  if (!noted) return;
  if (noted & kEnding) {
    pc::take_hang_up(128 + ending_signal());
    return;  // no more drawing
  }
  // A terminal sends no SIGINT while raw, and a window none at all: this
  // one came from another process, and the run it ends may hold unsaved work.
  if (noted & kBreak) pc::take_break(true);
  bool redraw = false;
  if (noted & kSuspend) {
    if (host.before_stop()) {
      stop_self();
      // The continue that woke us is this resume, not a stop from outside.
      forget(kContinue);
      host.after_stop();
    }
    redraw = true;
  } else if (noted & kContinue) {
    host.continued();
    redraw = true;
  }
  if ((noted & kResize) && host.follows_size()) redraw = true;
  if (redraw) host.redraw();
}

}  // namespace term::signals
