#include "window/blink_clock.h"

namespace window {

int64_t BlinkClock::frame(int64_t now_ms) const {
  int64_t elapsed = now_ms - start_ms_;
  return elapsed <= 0 ? 0 : elapsed * kFramesPerSecond / 1000;
}

int64_t BlinkClock::next_change_ms(int64_t now_ms, bool blinking, bool cursor) const {
  if (!blinking && !cursor) return -1;
  // The cursor's period divides the blink's: its turns include the blink's.
  const int64_t period = cursor ? kCursorFrames : kBlinkFrames;
  const int64_t next = (frame(now_ms) / period + 1) * period;
  // The frame starts at the first whole millisecond at or after next / 70 s.
  return start_ms_ + (next * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
}

}  // namespace window
