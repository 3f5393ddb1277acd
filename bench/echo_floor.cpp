// The floor of the benchmark: the least any program can do to answer a key
// through the pseudo-terminal. Raw mode, one empty frame at start, then each
// byte read is written straight back. Ctrl-Q or the end of input
// ends it.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char kOpen[] = "\x1b[?2026h";
constexpr char kClose[] = "\x1b[?2026l";
constexpr char kQuit = 0x11;

bool write_all(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

int main() {
  termios cooked;
  if (tcgetattr(STDIN_FILENO, &cooked) != 0) return 1;
  termios raw = cooked;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  // The first frame: an empty one, so start-up has a floor too.
  bool ok = write_all(kOpen, sizeof kOpen - 1) && write_all(kClose, sizeof kClose - 1);
  while (ok) {
    char c;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == kQuit) break;
    ok = write_all(&c, 1);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &cooked);
  return 0;
}
