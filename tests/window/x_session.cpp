/*
 * Runs the X server, the program under test and the command-line tools as child processes, and
 * reads back what they print, show and exit with. An XServer has to be up first: its display goes
 * to run and grab, and reaches a Program through the environment entries it is given. run and grab
 * block until their command has ended, while a Program goes on beside the test, which polls it
 * through eventually. The destructors end and reap what is still running.
 */
#include "tests/window/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace xtest {
namespace {

bool on_path(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// Called only in a forked child. _exit rather than exit, so that the child neither flushes the
// stdio buffers copied from the test nor runs its exit handlers; 127 is the shell's status for a
// command not found.
[[noreturn]] void exec_or_die(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

}  // namespace

bool tools_present(std::string& missing) {
  missing.clear();
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!on_path(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  return missing.empty();
}

XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    // The server picks a free display and writes its number here when ready.
    exec_or_die({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
  }
  // With the parent's write end closed, a server that dies early ends the read below at once
  // instead of using up the wait.
  close(fds[1]);
  std::string number;
  // The 10 s wait is for each byte. "99" and a newline give ":99"; no digits leave display_ empty,
  // the sign of failure.
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

void XServer::kill_now() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Already reaped: the destructor must not signal a pid the system may have given to another
  // process.
  pid_ = -1;
}

std::string run(const std::string& display, const std::vector<std::string>& argv, int* status) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    setenv("DISPLAY", display.c_str(), 1);
    exec_or_die(argv);
  }
  close(fds[1]);
  // Read to the end before waitpid: a grabbed 1440x832 picture is about 3.6 MB, far more than a
  // pipe holds, and the child would block writing it while the parent waited.
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// Any failure returns an Image of width 0, so callers can poll until a grab succeeds.
Image grab(const std::string& display, const std::string& window_id) {
  Image img;
  std::string ppm = run(display, {"import", "-window", window_id, "-depth", "8", "ppm:-"});
  // P6, width, height, 255, one whitespace, then the pixels.
  size_t at = 0;
  // Leaves `at` on the whitespace that ends the token.
  auto token = [&]() {
    for (;;) {
      while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
      if (at < ppm.size() && ppm[at] == '#') {
        while (at < ppm.size() && ppm[at] != '\n') ++at;
        continue;
      }
      break;
    }
    size_t start = at;
    while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    return ppm.substr(start, at - start);
  };
  if (token() != "P6") return img;
  int w = std::atoi(token().c_str()), h = std::atoi(token().c_str());
  if (token() != "255") return img;
  // Exactly one byte: the first pixel may itself have the value of a whitespace character.
  ++at;
  size_t size = static_cast<size_t>(w) * h * 3;
  if (w <= 0 || h <= 0 || ppm.size() < at + size) return img;
  img.width = w;
  img.height = h;
  img.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(at), ppm.begin() + static_cast<std::ptrdiff_t>(at + size));
  return img;
}

Program::Program(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
                 const std::string& error_file) {
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!error_file.empty()) {
      // The copy on descriptor 2 does not inherit close-on-exec, so only the spare descriptor
      // closes at exec.
      int fd = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
    }
    // Only the display given: not the offscreen driver of in-process tests.
    unsetenv("SDL_VIDEODRIVER");
    // putenv keeps the pointer itself, which holds here because env lives until exec.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    exec_or_die(argv);
  }
  // Both sides, so that neither a signal nor a look at the group races it.
  if (pid_ > 0) setpgid(pid_, pid_);
}

Program::~Program() {
  if (pid_ <= 0) return;
  if (group_alive()) kill(-pid_, SIGKILL);
  if (!reaped_) waitpid(pid_, nullptr, 0);
}

// Signal 0 only probes. An ended child not yet reaped still counts, so wait_exit comes first.
bool Program::group_alive() const { return kill(-pid_, 0) == 0 || errno != ESRCH; }

// Death by a signal gives 128 plus its number, SIGTERM (15) 143. Once reaped, a further call finds
// no child and returns -1 after the full patience.
int Program::wait_exit(std::chrono::milliseconds patience) {
  int status = -1;
  bool ended = eventually(
      [&] {
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) != pid_) return false;
        reaped_ = true;
        status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return true;
      },
      patience);
  return ended ? status : -1;
}

double Program::cpu_ms() const {
  // Each thread's time on a processor in nanoseconds, the first figure of
  // its schedstat: finer than the clock ticks of /proc/PID/stat.
  double ns = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
    std::ifstream f(task.path() / "schedstat");
    double t = 0;
    if (f >> t) ns += t;
  }
  return ns / 1e6;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
  auto until = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Tested before the clock, so the condition runs at least once even with no patience.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace xtest
