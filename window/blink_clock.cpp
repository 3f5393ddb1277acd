/*
 * Turns milliseconds since the start into frame and phase numbers by integer division, and back
 * into the time of the next change.
 */
#include "window/blink_clock.h"

#include <algorithm>

namespace window {

int64_t BlinkClock::frame(int64_t now_ms) const {
  int64_t elapsed = now_ms - start_ms_;
  return elapsed <= 0 ? 0 : elapsed * kFramesPerSecond / 1000;
}

int64_t BlinkClock::blink_phase(int64_t now_ms) const {
  int64_t elapsed = now_ms - start_ms_;
  return elapsed <= 0 ? 0 : elapsed * blink_den_ / blink_num_;
}

int64_t BlinkClock::next_change_ms(int64_t now_ms, bool blinking, bool cursor) const {
  if (!blinking && !cursor) return -1;
  int64_t due = -1;
  if (blinking) {
    // The first whole millisecond at or after the next phase's start.
    const int64_t next = blink_phase(now_ms) + 1;
    // Rounding down would wake too early: at 1600/7 phase 1 starts at 228.57 ms, so 228 still
    // gives phase 0 and 229 gives 1.
    due = start_ms_ + (next * blink_num_ + blink_den_ - 1) / blink_den_;
  }
  if (cursor) {
    const int64_t next = (frame(now_ms) / kCursorFrames + 1) * kCursorFrames;
    const int64_t at = start_ms_ + (next * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
    due = due < 0 ? at : std::min(due, at);
  }
  return due;
}

}  // namespace window
