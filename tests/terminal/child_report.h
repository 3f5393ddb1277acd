// What the terminal host tests' children share: a line of report to the
// parent through a pipe, key words in hex, and the steady clock in ms; and
// the parent's reading of what a child writes.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace child_report {

// The write end of the pipe to the parent, set in the child.
inline int report_fd = -1;

inline void say(const std::string& line) {
  std::string l = line + "\n";
  [[maybe_unused]] ssize_t n = write(report_fd, l.data(), l.size());
}

inline std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04x", v);
  return buf;
}

inline int64_t clock_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Reads from fd into into, for up to ms, until done() or the fd closes.
inline bool pump(int fd, std::string& into, int ms, const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    char buf[8192];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return done();
    into.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// The next line the child reported on fd (buffered in lines), without its
// newline; "(no report)" when none came within ms.
inline std::string next_line(int fd, std::string& lines, int ms) {
  pump(fd, lines, ms, [&] { return lines.find('\n') != std::string::npos; });
  size_t nl = lines.find('\n');
  if (nl == std::string::npos) return "(no report)";
  std::string line = lines.substr(0, nl);
  lines.erase(0, nl + 1);
  return line;
}

}  // namespace child_report
