// The host's timers while it waits: the escape timer and the blink timer.
#pragma once
#include <cstdint>

namespace term {

// How long a partial sequence (a lone ESC) may wait for its next byte.
constexpr int64_t kEscapeDelayMs = 50;
// Half a blink period: how long each phase of blinking cells lasts.
constexpr int64_t kBlinkPhaseMs = 270;

// The poll() timeout at time now for the earliest of the deadline, the
// escape timer and the blink timer, each negative when not running: -1 when
// none runs (wait for input only), 0 when one is already due.
int poll_timeout(int64_t now, int64_t deadline, int64_t escape_due, int64_t blink_due);

}  // namespace term
