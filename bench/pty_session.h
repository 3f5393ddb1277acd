// One program running in an 80x25 pseudo-terminal, as the benchmark sees
// it: the bytes it writes, when they arrive, and what the kernel knows of
// the process (processor time, wake-ups, memory).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct ProcessFigures {
  double cpu_clock_s = 0;  // the process's CPU clock (all threads, ns resolution)
  double stat_cpu_s = 0;   // utime + stime from /proc/<pid>/stat (clock ticks)
  long switches = 0;       // voluntary + involuntary context switches, all threads
  int threads = 0;
};

struct Ending {
  bool exited = false;  // false: killed by the benchmark or by a signal
  int status = -1;      // exit status, or the signal number
  rusage usage{};
};

class Session {
 public:
  Session(std::string name, std::vector<std::string> argv, const std::string& cwd);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& name() const { return name_; }
  pid_t pid() const { return pid_; }
  Clock::time_point spawned() const { return spawned_; }
  bool alive() const { return pid_ > 0; }

  // Writes all of bytes; returns the time just after the write.
  Clock::time_point send(std::string_view bytes);

  // Waits until marker appears at or after `from` in what has arrived, and
  // returns the time of the read that brought its last byte.
  std::optional<Clock::time_point> wait_for(std::string_view marker, size_t from, std::chrono::milliseconds patience);
  // Waits until more than `from` bytes have arrived; the time of the read
  // that brought the first of them.
  std::optional<Clock::time_point> wait_past(size_t from, std::chrono::milliseconds patience) {
    return wait_for("", from + 1, patience);
  }
  // Waits until nothing arrives for `quiet`; returns the time of the last
  // read that brought bytes, this wait's or an earlier one's (nullopt when
  // none ever came).
  std::optional<Clock::time_point> wait_quiet(std::chrono::microseconds quiet, std::chrono::milliseconds patience);
  // Reads what is there without waiting.
  void drain();

  const std::string& received() const { return out_; }
  std::string take();

  int master() const { return master_; }

  ProcessFigures figures() const;
  long vm_hwm_kb() const;
  // Waits up to patience for the process to end by itself, then kills it.
  Ending finish(std::chrono::milliseconds patience);
  Ending kill_now();

 private:
  bool read_once(int timeout_us);
  Ending reap(bool block);

  std::string name_;
  pid_t pid_ = -1;
  int master_ = -1;
  clockid_t cpu_clock_{};
  bool have_cpu_clock_ = false;
  Clock::time_point spawned_;
  std::string out_;
  std::optional<Clock::time_point> last_arrival_;
};

}  // namespace bench
