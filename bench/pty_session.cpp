/*
 * Starts a child on a pseudo-terminal, collects what it writes and reads its costs from the
 * kernel. Bytes enter through drain, which appends them to out_ and stamps last_arrival_; wait_for
 * and wait_quiet loop over read_once, which polls and then drains. take empties out_ but keeps the
 * stamp, so a wait can return a time older than the call. reap sets pid_ to -1 once the child is
 * collected, and figures and vm_hwm_kb then give zeros, so they have to be read before finish or
 * kill_now.
 */
#include "bench/pty_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace bench {
namespace {

// Streams to the end because /proc files report a size of zero. A file that cannot be opened gives
// an empty string, which status_field turns into 0.
std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// strtol skips the blanks after the field name and stops at the unit: "VmHWM:  5120 kB" gives
// 5120. A field that is not there gives 0.
long status_field(const std::string& status, const char* field) {
  auto at = status.find(field);
  if (at == std::string::npos) return 0;
  return std::strtol(status.c_str() + at + std::strlen(field), nullptr, 10);
}

}  // namespace

Session::Session(std::string name, std::vector<std::string> argv, const std::string& cwd) : name_(std::move(name)) {
  // Everything the child needs is built before the fork.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string_view kv(*e);
    auto eq = kv.find('=');
    if (eq != std::string_view::npos) vars[std::string(kv.substr(0, eq))] = kv.substr(eq + 1);
  }
  vars["TERM"] = "xterm-256color";
  vars["COLORTERM"] = "truecolor";
  vars["SDL_AUDIODRIVER"] = "dummy";
  // A size in the environment would contradict the window's.
  vars.erase("LINES");
  vars.erase("COLUMNS");
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : vars) env_strings.push_back(k + "=" + v);
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // envp borrows the buffers of env_strings, so that vector must be complete before the first
  // data() is taken; a later push_back could move the strings.
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  spawned_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty: " + std::string(std::strerror(errno)));
  if (pid_ == 0) {
    // _exit, since the child is a copy of this process and exit would flush the parent's buffered
    // output a second time.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // drain reads until EAGAIN and send reads between writes; on a blocking descriptor both could
  // hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  have_cpu_clock_ = clock_getcpuclockid(pid_, &cpu_clock_) == 0;
}

Session::~Session() {
  if (pid_ > 0) kill_now();
  if (master_ >= 0) close(master_);
}

Clock::time_point Session::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The program is not reading: let it have what it wrote meanwhile.
      drain();
      // The wait is kept to 10 ms because the child may take more input only after drain has made
      // room for its output.
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 10);
      continue;
    }
    throw std::runtime_error(name_ + ": write to the pseudo-terminal failed");
  }
  return Clock::now();
}

bool Session::read_once(int timeout_us) {
  pollfd p{master_, POLLIN, 0};
  timespec ts{timeout_us / 1000000, static_cast<long>(timeout_us % 1000000) * 1000};
  int ready = ppoll(&p, 1, timeout_us < 0 ? nullptr : &ts, nullptr);
  if (ready <= 0) return false;
  size_t before = out_.size();
  drain();
  return out_.size() > before;
}

void Session::drain() {
  char buf[65536];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      out_.append(buf, static_cast<size_t>(n));
      last_arrival_ = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;  // EAGAIN, or EIO once the other side is gone
  }
}

std::optional<Clock::time_point> Session::wait_for(std::string_view marker, size_t from,
                                                   std::chrono::milliseconds patience) {
  const auto give_up = Clock::now() + patience;
  for (;;) {
    // The time the marker's read returned, not the time it was looked for.
    if (out_.size() >= from + marker.size() && out_.find(marker, from) != std::string::npos)
      return last_arrival_ ? *last_arrival_ : Clock::now();
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(give_up - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    if (!read_once(static_cast<int>(left))) {
      if (Clock::now() >= give_up) return std::nullopt;
      // A hang-up shows as readable with nothing to read.
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) return std::nullopt;
    }
  }
}

// Each arrival starts the quiet window afresh, and the last window is cut to the patience left.
// Running out of patience returns last_arrival_ just as quiet does, so the result alone does not
// tell the two apart.
std::optional<Clock::time_point> Session::wait_quiet(std::chrono::microseconds quiet, std::chrono::milliseconds patience) {
  const auto give_up = Clock::now() + patience;
  for (;;) {
    auto now = Clock::now();
    if (now >= give_up) return last_arrival_;
    auto window = std::min<Clock::duration>(quiet, give_up - now);
    int us = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(window).count());
    if (read_once(us)) continue;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) return last_arrival_;
    // ppoll waited the whole window without a byte.
    if (Clock::now() - now >= window) return last_arrival_;
  }
}

std::string Session::take() {
  std::string s;
  s.swap(out_);
  return s;
}

ProcessFigures Session::figures() const {
  ProcessFigures f;
  if (pid_ <= 0) return f;
  timespec ts{};
  if (have_cpu_clock_ && clock_gettime(cpu_clock_, &ts) == 0) f.cpu_clock_s = ts.tv_sec + ts.tv_nsec / 1e9;
  std::string stat = read_text("/proc/" + std::to_string(pid_) + "/stat");
  // The command name in brackets may itself hold spaces or brackets, so counting starts after the
  // last one; two characters on is field 3.
  auto close_paren = stat.rfind(')');
  if (close_paren != std::string::npos) {
    std::istringstream in(stat.substr(close_paren + 2));
    std::string field;
    // Fields 3 onwards; utime and stime are fields 14 and 15.
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
      if (i == 14) utime = std::stol(field);
      if (i == 15) stime = std::stol(field);
    }
    f.stat_cpu_s = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::string task_dir = "/proc/" + std::to_string(pid_) + "/task";
  if (DIR* d = opendir(task_dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::string st = read_text(task_dir + "/" + e->d_name + "/status");
      // The leading newline keeps the first search from matching inside
      // "nonvoluntary_ctxt_switches:".
      f.switches += status_field(st, "\nvoluntary_ctxt_switches:") + status_field(st, "nonvoluntary_ctxt_switches:");
      ++f.threads;
    }
    closedir(d);
  }
  return f;
}

long Session::vm_hwm_kb() const {
  if (pid_ <= 0) return 0;
  return status_field(read_text("/proc/" + std::to_string(pid_) + "/status"), "VmHWM:");
}

Ending Session::reap(bool block) {
  Ending e;
  int ws = 0;
  pid_t r = wait4(pid_, &ws, block ? 0 : WNOHANG, &e.usage);
  if (r != pid_) return e;
  // Cleared once the child is collected, because the kernel may give the number to another
  // process, which kill_now would then hit.
  pid_ = -1;
  if (WIFEXITED(ws)) {
    e.exited = true;
    e.status = WEXITSTATUS(ws);
  } else if (WIFSIGNALED(ws)) {
    e.status = WTERMSIG(ws);
  }
  return e;
}

Ending Session::finish(std::chrono::milliseconds patience) {
  const auto give_up = Clock::now() + patience;
  while (Clock::now() < give_up) {
    Ending e = reap(false);
    if (pid_ < 0) {
      drain();
      return e;
    }
    // Keep reading, so that its last writes never block it.
    if (!read_once(5000)) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) {
        // After a hang-up poll returns at once; the nap keeps the loop from spinning until the
        // child can be reaped.
        timespec nap{0, 1'000'000};
        nanosleep(&nap, nullptr);
      }
    }
  }
  return kill_now();
}

Ending Session::kill_now() {
  if (pid_ <= 0) return {};
  ::kill(pid_, SIGKILL);
  return reap(true);
}

}  // namespace bench
