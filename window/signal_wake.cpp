/*
 * Starts one detached thread that turns signals noted in the self-pipe into SDL events. The table
 * sdl must be filled before wake_on_signals is first called, as registering and pushing go through
 * it.
 */
#include "window/signal_wake.h"

#include <poll.h>
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>

#include "terminal/signals.h"
#include "window/sdl_video.h"

namespace window {
namespace {

Uint32 event_type = 0;

void watch(int fd, Uint32 type) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Emptied before the push; with bytes left in the pipe, poll would return at once again and
    // again.
    term::signals::drain();
    SDL_Event event{};
    event.type = type;
    sdl.PushEvent(&event);
  }
}

void start() {
  int fd = term::signals::install();
  if (fd < 0) return;
  Uint32 type = sdl.RegisterEvents(1);
  if (type == static_cast<Uint32>(-1)) return;
  // The watcher takes no signal: each reaches the main flow.
  sigset_t all, before;
  // A new thread inherits its creator's mask, so signals are blocked before it starts and the mask
  // is put back after, even when starting it throws.
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    std::thread(watch, fd, type).detach();
    // Set only once the thread runs, so every earlier failure leaves 0.
    event_type = type;
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

Uint32 wake_on_signals() {
  static std::once_flag once;
  std::call_once(once, start);
  return event_type;
}

}  // namespace window
