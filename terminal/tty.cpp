#include "terminal/tty.h"

#include <atomic>
#include <cerrno>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace term::tty {
namespace {

// Shared with signal handlers: written in the main flow before taken is set.
termios saved_modes;
int in_fd = -1;
int out_fd = -1;
std::atomic<bool> taken{false};
std::atomic<bool> pixels{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// A terminal that takes nothing for this long while the modes are being
// restored is not going to; the process still has to end.
constexpr int kGiveBackStallMs = 5000;

}  // namespace

termios raw_mode(const termios& cooked) {
  termios t = cooked;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

bool write_all(int fd, std::string_view bytes, int stall_ms, bool (*give_up)()) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<size_t>(n);
      // A blocking write comes back short when a signal cut it off.
      if (left > 0 && give_up && give_up()) return false;
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (give_up && give_up()) return false;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // The descriptor is non-blocking and full: wait until it takes more.
    pollfd pfd{fd, POLLOUT, 0};
    int ready = poll(&pfd, 1, stall_ms);
    if (ready < 0 && errno == EINTR) {
      if (give_up && give_up()) return false;
      continue;
    }
    if (ready <= 0) return false;
    if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
  }
  return true;
}

bool take_over(int in, int out) {
  termios modes;
  if (tcgetattr(in, &modes) != 0) return false;
  saved_modes = modes;
  in_fd = in;
  out_fd = out;
  taken.store(true);
  termios raw = raw_mode(modes);
  tcsetattr(in, TCSADRAIN, &raw);
  write_all(out, kTakeOver);
  if (pixels.load()) write_all(out, kPixelsOn);
  return true;
}

void reassert() {
  if (!taken.load()) return;
  termios raw = raw_mode(saved_modes);
  tcsetattr(in_fd, TCSADRAIN, &raw);
  // The title is on the stack already.
  write_all(out_fd, kTakeOver.substr(kTitlePush.size()));
  if (pixels.load()) write_all(out_fd, kPixelsOn);
}

void give_back() {
  if (!taken.exchange(false)) return;
  int saved_errno = errno;
  if (pixels.load()) write_all(out_fd, kPixelsGiveBack, kGiveBackStallMs);
  write_all(out_fd, kGiveBack, kGiveBackStallMs);
  // TCSADRAIN, not TCSAFLUSH: what the user typed ahead stays for the shell.
  tcsetattr(in_fd, TCSADRAIN, &saved_modes);
  errno = saved_errno;
}

bool taken_over() { return taken.load(); }

void set_pixel_reports(bool on) {
  if (pixels.exchange(on) == on) return;
  if (taken.load()) write_all(out_fd, on ? kPixelsOn : kPixelsOff);
}

bool pixel_reports() { return pixels.load(); }

bool size(int fd, int& cols, int& rows) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

}  // namespace term::tty
