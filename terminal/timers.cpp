/*
 * Folds the deadline and the two timers into one relative timeout, so a single poll() wakes for
 * whichever is due first.
 */
#include "terminal/timers.h"

#include <climits>
#include <initializer_list>

namespace term {

int poll_timeout(int64_t now, int64_t deadline, int64_t escape_due, int64_t blink_due) {
  int64_t earliest = -1;
  for (int64_t due : {deadline, escape_due, blink_due}) {
    if (due >= 0 && (earliest < 0 || due < earliest)) earliest = due;
  }
  if (earliest < 0) return -1;
  if (earliest <= now) return 0;
  int64_t wait = earliest - now;
  // A longer wait is cut to INT_MAX; the host's loop just polls again.
  return wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
}

}  // namespace term
