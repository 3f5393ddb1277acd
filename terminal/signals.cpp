#include "terminal/signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "terminal/tty.h"

namespace term::signals {
namespace {

struct Watched {
  int signal;
  Noted noted;
  // Off for the signals that end the program: a write blocked on a stalled
  // terminal must come back with EINTR so the host can give up on it.
  bool restart;
};

constexpr Watched kWatched[] = {
    {SIGINT, kBreak, false},           {SIGTERM, kTerminate, false},     {SIGHUP, kHangUp, false},
    {SIGTSTP, kSuspend, true},         {SIGCONT, kContinue, true},       {SIGWINCH, kResize, true},
    {SIGQUIT, kOtherEnding, false},    {SIGUSR1, kOtherEnding, false},   {SIGUSR2, kOtherEnding, false},
    {SIGALRM, kOtherEnding, false},    {SIGVTALRM, kOtherEnding, false}, {SIGPROF, kOtherEnding, false},
    {SIGXCPU, kOtherEnding, false},    {SIGXFSZ, kOtherEnding, false},
};

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::atomic<unsigned> noted{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
std::atomic<int> first_ending{0};
static_assert(std::atomic<int>::is_always_lock_free);
int pipe_read = -1;
int pipe_write = -1;

void note(int sig) {
  int saved_errno = errno;
  for (const Watched& w : kWatched) {
    if (w.signal != sig) continue;
    if (w.noted & kEnding) {
      int none = 0;
      first_ending.compare_exchange_strong(none, sig);
    }
    noted.fetch_or(w.noted);
  }
  char byte = 0;
  // A full pipe already holds a wake-up; the byte is not needed then.
  [[maybe_unused]] ssize_t ignored = write(pipe_write, &byte, 1);
  errno = saved_errno;
}

void crash(int sig) {
  tty::give_back();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // Delivered with the default action as soon as this handler returns; a
  // fault simply happens again and is not caught this time.
  raise(sig);
}

}  // namespace

int install() {
  if (pipe_read >= 0) return pipe_read;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  pipe_read = fds[0];
  pipe_write = fds[1];
  for (const Watched& w : kWatched) {
    struct sigaction sa {};
    sa.sa_handler = note;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = w.restart ? SA_RESTART : 0;
    sigaction(w.signal, &sa, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  return pipe_read;
}

void install_crash_handlers() {
  for (int sig : kCrashSignals) {
    struct sigaction sa {};
    sa.sa_handler = crash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(sig, &sa, nullptr);
  }
}

unsigned take() { return noted.exchange(0); }

void forget(unsigned which) { noted.fetch_and(~which); }

void drain() {
  char buf[64];
  while (read(pipe_read, buf, sizeof buf) > 0) {
  }
}

bool hang_up_pending() { return (noted.load() & kEnding) != 0; }

int ending_signal() { return first_ending.load(); }

void stop_self() {
  struct sigaction dfl {}, ours {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace term::signals
