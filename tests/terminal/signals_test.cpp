// The noting signal handlers and the self-pipe. Each test runs in a child
// process (a death test) so the test binary keeps its own dispositions.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "terminal/signals.h"
#include "terminal/tty.h"

namespace {

namespace sig = term::signals;

#define CHILD_CHECK(cond)                                              \
  do {                                                                 \
    if (!(cond)) {                                                     \
      std::fprintf(stderr, "line %d: %s\n", __LINE__, #cond);          \
      _exit(1);                                                        \
    }                                                                  \
  } while (0)

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

void noting_body() {
  int fd = sig::install();
  CHILD_CHECK(fd >= 0);
  CHILD_CHECK(sig::install() == fd);
  CHILD_CHECK(sig::take() == 0);
  CHILD_CHECK(!readable(fd));
  CHILD_CHECK(sig::ending_signal() == 0);
  const struct {
    int signal;
    unsigned noted;
  } cases[] = {
      {SIGINT, sig::kBreak},           {SIGTSTP, sig::kSuspend},        {SIGCONT, sig::kContinue},
      {SIGWINCH, sig::kResize},        {SIGQUIT, sig::kOtherEnding},    {SIGTERM, sig::kTerminate},
      {SIGHUP, sig::kHangUp},          {SIGUSR1, sig::kOtherEnding},    {SIGUSR2, sig::kOtherEnding},
      {SIGALRM, sig::kOtherEnding},    {SIGVTALRM, sig::kOtherEnding},  {SIGPROF, sig::kOtherEnding},
      {SIGXCPU, sig::kOtherEnding},    {SIGXFSZ, sig::kOtherEnding},
  };
  for (const auto& c : cases) {
    raise(c.signal);  // noted, not acted on: the process goes on, unstopped
    CHILD_CHECK(readable(fd));
    CHILD_CHECK(sig::hang_up_pending() == ((c.noted & sig::kEnding) != 0));
    CHILD_CHECK(sig::take() == c.noted);
    CHILD_CHECK(sig::take() == 0);
    sig::drain();
    CHILD_CHECK(!readable(fd));
  }
  // The program ends on the first of them, whatever comes after.
  CHILD_CHECK(sig::ending_signal() == SIGQUIT);

  // A write to a pipe nobody reads fails; it does not end the process.
  int fds[2];
  CHILD_CHECK(pipe(fds) == 0);
  close(fds[0]);
  errno = 0;
  CHILD_CHECK(write(fds[1], "x", 1) == -1 && errno == EPIPE);
  close(fds[1]);
  CHILD_CHECK(!readable(fd));
  raise(SIGWINCH);
  raise(SIGWINCH);
  raise(SIGHUP);
  CHILD_CHECK(sig::hang_up_pending());
  sig::forget(sig::kResize);
  CHILD_CHECK(sig::take() == sig::kHangUp);
  CHILD_CHECK(!sig::hang_up_pending());
  _exit(0);
}

TEST(Signals, HandlersOnlyNoteAndWakeThroughThePipe) {
  EXPECT_EXIT(noting_body(), ::testing::ExitedWithCode(0), "");
}

// A frame write blocked on a terminal that reads nothing: an ending signal
// must get the program out of it, a resize must not cut the frame short.
void blocked_write_body() {
  sig::install();
  int fds[2];
  CHILD_CHECK(pipe(fds) == 0);
  const std::string frame(1 << 20, 'x');
  pthread_t writer = pthread_self();

  std::thread terminal([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(writer, SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    size_t got = 0;
    char buf[65536];
    while (got < frame.size()) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    CHILD_CHECK(got == frame.size());
  });
  CHILD_CHECK(term::tty::write_all(fds[1], frame, -1, sig::hang_up_pending));
  terminal.join();
  CHILD_CHECK(sig::take() == sig::kResize);

  const struct {
    int signal;
    unsigned noted;
  } ending[] = {{SIGTERM, sig::kTerminate}, {SIGQUIT, sig::kOtherEnding}};
  for (const auto& e : ending) {
    std::thread stalled([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pthread_kill(writer, e.signal);
    });
    auto start = std::chrono::steady_clock::now();
    CHILD_CHECK(!term::tty::write_all(fds[1], frame, -1, sig::hang_up_pending));
    CHILD_CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
    stalled.join();
    CHILD_CHECK(sig::take() == e.noted);
  }
  _exit(0);
}

TEST(Signals, BlockedWriteGivesUpOnEndingSignalsButNotOnResize) {
  EXPECT_EXIT(blocked_write_body(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
