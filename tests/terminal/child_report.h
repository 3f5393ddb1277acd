// What the terminal host tests' children share: a line of report to the
// parent through a pipe, key words in hex, and the steady clock in ms.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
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

}  // namespace child_report
