/*
 * Reads the system's monotonic clock, cut down to whole milliseconds.
 */
#include "terminal/clock.h"

#include <time.h>

namespace term {

int64_t monotonic_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace term
