// How long the host's wait may block.
#include <gtest/gtest.h>

#include <climits>

#include "terminal/timers.h"

namespace {

TEST(TerminalHostTimers, WaitsForTheEarliestRunningTimer) {
  struct Case {
    int64_t now, deadline, escape, blink;
    int timeout;
  };
  const Case cases[] = {
      {1000, -1, -1, -1, -1},    // nothing runs: input only, no wake-ups
      {1000, 1500, -1, -1, 500},
      {1000, -1, 1050, -1, 50},
      {1000, -1, -1, 1270, 270},
      {1000, 1500, 1050, 1270, 50},
      {1000, 1100, 1050, 1020, 20},
      {1000, 1000, -1, -1, 0},   // due now
      {1000, 900, -1, 1270, 0},  // overdue
      {0, 0, -1, -1, 0},         // a deadline of 0 is a deadline
      {0, int64_t{1} << 40, -1, -1, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(term::poll_timeout(c.now, c.deadline, c.escape, c.blink), c.timeout)
        << "now " << c.now << " deadline " << c.deadline << " escape " << c.escape << " blink "
        << c.blink;
  }
}

}  // namespace
