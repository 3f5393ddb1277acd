// The VGA's frame counter at 70 frames a second: blinking characters change
// phase every 16 frames (about 229 ms), or at the look's own period, the
// text cursor every 8 frames (about 114 ms). Both start shown when the clock
// starts.
#pragma once
#include <cstdint>

namespace window {

constexpr int kFramesPerSecond = 70;
constexpr int kBlinkFrames = 16;
constexpr int kCursorFrames = 8;

class BlinkClock {
 public:
  // One blink phase lasts blink_num / blink_den ms (16 frames of 70 Hz
  // unless a look says otherwise).
  explicit BlinkClock(int64_t start_ms = 0, int blink_num = kBlinkFrames * 1000 / 10,
                      int blink_den = kFramesPerSecond / 10)
      : start_ms_(start_ms), blink_num_(blink_num), blink_den_(blink_den) {}

  // The frame being shown at now_ms (0 before the start).
  int64_t frame(int64_t now_ms) const;
  bool blink_visible(int64_t now_ms) const { return blink_phase(now_ms) % 2 == 0; }
  bool cursor_on(int64_t now_ms) const { return frame(now_ms) / kCursorFrames % 2 == 0; }
  // When the picture next changes for blink (a blinking cell is on screen)
  // or the cursor (it is shown): the first millisecond of the frame or
  // phase that turns; -1 when neither can change anything.
  int64_t next_change_ms(int64_t now_ms, bool blinking, bool cursor) const;

 private:
  int64_t blink_phase(int64_t now_ms) const;
  int64_t start_ms_;
  int blink_num_, blink_den_;
};

}  // namespace window
