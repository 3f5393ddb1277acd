/*
 * Runs a program on a pseudo-terminal and plays the terminal for it: output is kept raw and fed to
 * an emulated screen, whose replies go back as input. After start() nothing is read in the
 * background, so the screen and the exit status move on only while pump() runs, directly or inside
 * send() and the waits. A run is finished when the process has been reaped and its output streams
 * have closed. run_piped does the like over plain pipes with a loop of its own. The functions at
 * the end judge the captured bytes and the terminal's settings.
 */
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "tests/support/proc_status.h"

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it must be called straight after the call that failed.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Close-on-exec keeps the descriptor out of programs started later, which would otherwise hold it
// open.
void set_flags(int fd, bool nonblock) {
  int fl = fcntl(fd, F_GETFL);
  if (nonblock) fcntl(fd, F_SETFL, fl | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The descriptor becomes readable when the process ends, so one poll can wait for output and for
// the end together.
int pidfd_open(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// A deadline already past gives 0, because poll takes a negative timeout as waiting for ever.
int poll_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Everything execve needs, built before fork so the child only calls
// async-signal-safe functions.
struct ExecImage {
  // argv and envp point into these strings, so the vector must not grow, nor the object be copied,
  // once the pointers are taken.
  std::vector<std::string> strings;
  std::vector<char*> argv, envp;
  std::string cwd;

  explicit ExecImage(const StartOptions& o) {
    std::vector<std::pair<std::string, std::optional<std::string>>> env = {
        {"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"},
        // A size in the environment would contradict the window's.
        {"LINES", std::nullopt}, {"COLUMNS", std::nullopt}};
    // The caller's entries follow the defaults and are applied in order, so the last word on a
    // name wins; nullopt removes it.
    env.insert(env.end(), o.env.begin(), o.env.end());
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
      std::string_view kv(*e);
      auto eq = kv.find('=');
      if (eq != std::string_view::npos) vars[std::string(kv.substr(0, eq))] = kv.substr(eq + 1);
    }
    for (const auto& [name, value] : env) {
      if (value) vars[name] = *value;
      else vars.erase(name);
    }
    strings.push_back(o.program);
    for (const auto& a : o.args) strings.push_back(a);
    // Arguments and environment share one vector; the first nargs strings go to argv, the rest to
    // envp.
    size_t nargs = strings.size();
    for (const auto& [name, value] : vars) strings.push_back(name + "=" + value);
    for (size_t i = 0; i < strings.size(); ++i)
      (i < nargs ? argv : envp).push_back(strings[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    cwd = o.cwd.string();
  }

  // In the child: never returns.
  [[noreturn]] void exec() const {
    // A blocked signal mask and ignored signals survive execve. Both are reset so that the program
    // starts with default handling, even after run_piped has set SIGPIPE to be ignored.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    // The exit status tells the failures apart: 125 no terminal, 126 no such directory, 127 no
    // program. _exit leaves the stdio buffers copied by fork unflushed, so nothing of the parent's
    // is printed twice.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    static const char msg[] = "e2e: execve failed\n";
    ssize_t ignored = write(2, msg, sizeof msg - 1);
    (void)ignored;
    _exit(127);
  }
};

// Reads what is there without blocking; false once the other end is gone.
bool drain(int fd, std::string& into) {
  char buf[65536];
  // Reads until nothing is left, so one wake-up takes all that is waiting. The descriptor must be
  // non-blocking, or the last read would hang.
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    return false;  // 0, or EIO from a pty master whose other side closed
  }
}

}  // namespace

// ---- small types ----------------------------------------------------------

ExitStatus ExitStatus::from_wait(int wstatus) {
  if (WIFEXITED(wstatus)) return exited(WEXITSTATUS(wstatus));
  if (WIFSIGNALED(wstatus)) return signaled(WTERMSIG(wstatus));
  return {};
}

std::ostream& operator<<(std::ostream& os, const ExitStatus& s) {
  switch (s.kind) {
    case ExitStatus::Kind::Running: return os << "still running";
    case ExitStatus::Kind::Exited: return os << "exit status " << s.value;
    case ExitStatus::Kind::Signaled: return os << "killed by signal " << s.value << " (" << strsignal(s.value) << ")";
  }
  return os;
}

// ---- keys -----------------------------------------------------------------

namespace key {
// Keeping the low five bits makes 'c' and 'C' both 0x03.
std::string ctrl(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }
std::string alt(char c) { return std::string("\x1b") + c; }
// With modifier 5, ESC [ 3 ~ becomes ESC [ 3 ; 5 ~ and ESC O P becomes ESC [ 1 ; 5 P. The key
// needs at least one byte after its two-byte introducer, as the final byte is taken from there.
std::string modified(std::string_view csi_key, int modifier) {
  // CSI A -> CSI 1;m A; CSI n ~ -> CSI n;m ~; SS3 P -> CSI 1;m P.
  std::string_view body = csi_key.substr(2);
  char final_byte = body.back();
  std::string num(body.substr(0, body.size() - 1));
  if (num.empty()) num = "1";
  return "\x1b[" + num + ";" + std::to_string(modifier) + final_byte;
}
std::string paste(std::string_view text) {
  return "\x1b[200~" + std::string(text) + "\x1b[201~";
}
}  // namespace key

// ---- PtyTerminal ----------------------------------------------------------

PtyTerminal::PtyTerminal() = default;

// A program still running is killed and then waited for, so no test leaves a process or a zombie
// behind.
PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && status_.kind == ExitStatus::Kind::Running) {
    ::kill(pid_, SIGKILL);
    int ws;
    while (waitpid(pid_, &ws, 0) < 0 && errno == EINTR) {
    }
  }
  for (int fd : {master_, err_fd_, pidfd_})
    if (fd >= 0) close(fd);
}

void PtyTerminal::start(const StartOptions& o) {
  // One object serves one run: the descriptors, the raw output and the status are not reset.
  if (pid_ > 0) throw std::logic_error("PtyTerminal started twice");
  screen_ = std::make_unique<vt::Screen>(o.cols, o.rows);

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(o.rows);
  ws.ws_col = static_cast<unsigned short>(o.cols);
  int slave = -1;
  // The size is given as the terminal is made, so the program's first query already sees it.
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) fail("openpty");
  set_flags(master_, true);
  // Taken before the fork, when the program can't have changed anything; given_back_problem
  // compares against it.
  if (tcgetattr(slave, &initial_termios_) != 0) fail("tcgetattr");

  int err_pipe[2] = {-1, -1};
  if (o.separate_stderr && pipe2(err_pipe, O_CLOEXEC) != 0) fail("pipe2");

  ExecImage image(o);
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    // login_tty makes a new session with this terminal and puts it on descriptors 0, 1 and 2, so
    // the stderr pipe has to replace 2 afterwards. The copy dup2 makes has no close-on-exec flag
    // and survives execve.
    if (login_tty(slave) != 0) _exit(125);
    if (err_pipe[1] >= 0) dup2(err_pipe[1], 2);
    image.exec();
  }
  // While the parent held its own copy of the slave side, the master would never report that the
  // program had closed it. The write end of the stderr pipe is closed for the same reason.
  close(slave);
  if (err_pipe[1] >= 0) {
    close(err_pipe[1]);
    err_fd_ = err_pipe[0];
    set_flags(err_fd_, true);
  }
  pidfd_ = pidfd_open(pid_);
  if (pidfd_ < 0) fail("pidfd_open");
  set_flags(pidfd_, false);
}

// The screen may answer a query in these bytes, and the program may be waiting for that answer, so
// replies are sent at once.
void PtyTerminal::feed(const char* bytes, size_t n) {
  raw_.append(bytes, n);
  screen_->feed(std::string_view(bytes, n));
  replies_ += screen_->take_replies();
  flush_replies();
}

// A short write removes only what went out, so the remaining reply bytes keep their order.
void PtyTerminal::flush_replies() {
  while (!replies_.empty() && !master_eof_) {
    ssize_t n = write(master_, replies_.data(), replies_.size());
    if (n > 0) {
      replies_.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // full: tried again after the next read
    }
  }
}

// Doesn't wait: if the process hasn't ended, nothing changes. The pidfd is closed once it has,
// because it would stay readable and wake each later poll.
void PtyTerminal::reap() {
  int ws;
  pid_t r;
  while ((r = waitpid(pid_, &ws, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (r == pid_) {
    status_ = ExitStatus::from_wait(ws);
    close(pidfd_);
    pidfd_ = -1;
  }
}

// The end of the process alone isn't enough, since its last output may still be waiting in the
// terminal or the pipe.
bool PtyTerminal::finished() const {
  return status_.kind != ExitStatus::Kind::Running && master_eof_ && err_fd_ < 0;
}

// One poll, at most timeout long. True when bytes arrived or the process was reaped; false on a
// timeout, an interruption, a bare end of stream or when nothing is left to watch, so callers test
// finished() too.
bool PtyTerminal::pump(Millis timeout) {
  if (pid_ <= 0) throw std::logic_error("PtyTerminal not started");
  pollfd fds[3];
  int n = 0;
  // A source that is already closed is left out of the array, and its index stays -1.
  int imaster = -1, ierr = -1, ipid = -1;
  if (!master_eof_) {
    imaster = n;
    fds[n++] = {master_, POLLIN, 0};
  }
  if (err_fd_ >= 0) {
    ierr = n;
    fds[n++] = {err_fd_, POLLIN, 0};
  }
  if (pidfd_ >= 0) {
    ipid = n;
    fds[n++] = {pidfd_, POLLIN, 0};
  }
  if (n == 0) return false;
  int r = poll(fds, static_cast<nfds_t>(n), static_cast<int>(timeout.count()));
  if (r < 0 && errno != EINTR) fail("poll");
  if (r <= 0) return false;
  bool got = false;
  // Any event counts, not just POLLIN, because a hang-up can come without it.
  if (imaster >= 0 && fds[imaster].revents) {
    std::string chunk;
    // Bytes read just before the end are still fed below. The master stays open after that, so
    // that termios_now can ask it for the settings.
    if (!drain(master_, chunk)) master_eof_ = true;
    if (!chunk.empty()) {
      feed(chunk.data(), chunk.size());
      got = true;
    }
  }
  if (ierr >= 0 && fds[ierr].revents) {
    size_t before = err_.size();
    if (!drain(err_fd_, err_)) {
      close(err_fd_);
      err_fd_ = -1;
    }
    got = got || err_.size() != before;
  }
  if (ipid >= 0 && fds[ipid].revents) {
    reap();
    got = true;
  }
  return got;
}

// kPatience bounds the whole send, not each write.
void PtyTerminal::send(std::string_view bytes) {
  auto deadline = Clock::now() + kPatience;
  while (!bytes.empty()) {
    if (master_eof_) throw std::runtime_error("send: the program has closed the terminal");
    pollfd fd{master_, POLLIN | POLLOUT, 0};
    int r = poll(&fd, 1, poll_ms(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) fail("poll");
    if (r == 0) throw std::runtime_error("send: the program reads no input");
    // Output is taken in while sending. A program blocked on writing to a full terminal reads no
    // input, and both sides would wait for each other.
    if (fd.revents & (POLLIN | POLLHUP)) pump(0ms);
    if (fd.revents & POLLOUT) {
      ssize_t n = write(master_, bytes.data(), bytes.size());
      // The terminal may accept only part; the rest goes in a later round.
      if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
      else if (n < 0 && errno != EAGAIN && errno != EINTR) fail("write to the terminal");
    }
  }
}

void PtyTerminal::send_mouse(MouseButton button, int col, int row, MouseAction action, int modifiers) {
  // The SGR mouse form counts cells from 1, adds 32 for motion and ends in m for a release. With
  // button and modifiers summing to 0, a motion at column 9, row 4 sends ESC [ < 32 ; 10 ; 5 M.
  int code = static_cast<int>(button) + modifiers;
  if (action == MouseAction::Motion) code += 32;
  char buf[48];
  std::snprintf(buf, sizeof buf, "\x1b[<%d;%d;%d%c", code, col + 1, row + 1,
                action == MouseAction::Release ? 'm' : 'M');
  send(buf);
}

void PtyTerminal::resize(int cols, int rows) {
  pump(0ms);  // what was drawn for the old size lands in the old size
  // The emulator changes size before the ioctl, which signals the program, so its redraw meets a
  // screen of the new size.
  screen_->resize(cols, rows);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (ioctl(master_, TIOCSWINSZ, &ws) != 0) fail("TIOCSWINSZ");
}

void PtyTerminal::kill(int sig) {
  // Once the process is reaped its number may belong to another, so no signal is sent then.
  if (status_.kind == ExitStatus::Kind::Running && ::kill(pid_, sig) != 0) fail("kill");
}

bool PtyTerminal::wait_until(const std::function<bool()>& pred, Millis timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before the clock, so a condition that already holds succeeds even with a zero
    // timeout. When the run is finished no more output can come, and waiting on would be
    // pointless.
    if (pred()) return true;
    if (finished()) return false;
    auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pump(left);
  }
}

bool PtyTerminal::wait_for_text(std::string_view utf8, Millis timeout) {
  return wait_until([&] { return find_text(utf8).has_value(); }, timeout);
}

// Keeps reading for the whole duration with no condition to meet, and stops early only when the
// run is finished.
void PtyTerminal::take_output_for(Millis duration) {
  auto deadline = Clock::now() + duration;
  while (!finished()) {
    auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pump(left);
  }
}

// On a timeout with the program still going the status returned is Running; nothing is killed
// here.
ExitStatus PtyTerminal::wait_exit(Millis timeout) {
  wait_until([&] { return finished(); }, timeout);
  // Ended, but something it started still holds the terminal: take what
  // is there and report the end.
  if (status_.kind != ExitStatus::Kind::Running && !finished()) pump(0ms);
  return status_;
}

bool PtyTerminal::running() {
  // The status changes only when pump() reaps, so pending events are taken first.
  while (pump(0ms)) {
  }
  return status_.kind == ExitStatus::Kind::Running;
}

// Looks at the last synchronized update begun (mode 2026) and asks whether its end has followed. A
// program that has begun none counts as done.
bool PtyTerminal::frame_done() const {
  const std::string& raw = raw_output();
  size_t begin = raw.rfind("\x1b[?2026h");
  return begin == std::string::npos || raw.find("\x1b[?2026l", begin) != std::string::npos;
}

bool PtyTerminal::wait_shown(std::string_view text, Millis timeout) {
  // The text may appear halfway through a frame, so the frame must be complete as well.
  return wait_until([&] { return find_text(text).has_value() && frame_done(); }, timeout);
}

std::string PtyTerminal::output_text() const {
  std::string out;
  for (size_t i = 0; i < raw_.size(); ++i) {
    // A terminal normally turns a newline into CR LF on output. The CR of such a pair is dropped;
    // a lone CR stays.
    if (raw_[i] == '\r' && i + 1 < raw_.size() && raw_[i + 1] == '\n') continue;
    out += raw_[i];
  }
  return out;
}

termios PtyTerminal::termios_now() const {
  termios t{};
  // On Linux the master answers with the settings of the slave side, the ones the program changes.
  if (tcgetattr(master_, &t) != 0) fail("tcgetattr");
  return t;
}

// The sum only grows, so two equal readings mean the process was not switched out in between.
long PtyTerminal::context_switches() const {
  long voluntary = support::status_field(pid_, "voluntary_ctxt_switches");
  long forced = support::status_field(pid_, "nonvoluntary_ctxt_switches");
  if (voluntary < 0 || forced < 0) throw std::runtime_error("no /proc status for the program");
  return voluntary + forced;
}

bool PtyTerminal::wait_until_asleep(Millis timeout) {
  auto deadline = Clock::now() + timeout;
  long seen = -1;
  while (Clock::now() < deadline && status_.kind == ExitStatus::Kind::Running) {
    // Asleep needs two readings in a row in state S with the same count; a reading in another
    // state gives -1 and starts over. Readings of 40, -1, 41, 41 succeed at the fourth.
    long now = support::process_state(pid_) == 'S' ? context_switches() : -1;
    if (now >= 0 && now == seen) return true;
    seen = now;
    pump(5ms);
  }
  return false;
}

// ---- without a terminal ---------------------------------------------------

PipedResult run_piped(const StartOptions& o, std::string_view stdin_data, Millis timeout) {
  int in[2], out[2], err[2];
  // Close-on-exec keeps the pipes' own descriptors out of the program; the dup2 copies on 0, 1 and
  // 2 survive.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) fail("pipe2");
  ExecImage image(o);
  pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    setsid();  // no controlling terminal either
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    image.exec();
  }
  // The child's ends are closed here, or the output pipes would never reach their end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  int fd_in = in[1], fd_out = out[0], fd_err = err[0];
  for (int fd : {fd_in, fd_out, fd_err}) set_flags(fd, true);
  // A program that exits without reading its input would otherwise end the test process with
  // SIGPIPE; now write fails with EPIPE. The setting holds for the whole process and isn't put
  // back.
  signal(SIGPIPE, SIG_IGN);
  // With nothing to send the pipe is closed at once, so the program reads end-of-file.
  if (stdin_data.empty()) {
    close(fd_in);
    fd_in = -1;
  }
  int pidfd = pidfd_open(pid);
  if (pidfd < 0) fail("pidfd_open");

  PipedResult result;
  auto deadline = Clock::now() + timeout;
  bool reaped = false;
  // Goes on after the exit until both output pipes are at their end, so late output is kept.
  while (!(reaped && fd_out < 0 && fd_err < 0)) {
    pollfd fds[4];
    int n = 0;
    if (fd_in >= 0) fds[n++] = {fd_in, POLLOUT, 0};
    if (fd_out >= 0) fds[n++] = {fd_out, POLLIN, 0};
    if (fd_err >= 0) fds[n++] = {fd_err, POLLIN, 0};
    if (!reaped) fds[n++] = {pidfd, POLLIN, 0};
    int r = poll(fds, static_cast<nfds_t>(n), poll_ms(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) fail("poll");
    if (r == 0) break;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      int fd = fds[i].fd;
      if (fd == fd_in) {
        ssize_t w = write(fd_in, stdin_data.data(), stdin_data.size());
        if (w > 0) stdin_data.remove_prefix(static_cast<size_t>(w));
        // Closing after the last byte gives the program its end-of-file. A failed write, such as
        // to a closed pipe, ends the input too.
        if (stdin_data.empty() || (w < 0 && errno != EAGAIN)) {
          close(fd_in);
          fd_in = -1;
        }
      } else if (fd == fd_out || fd == fd_err) {
        int& which = fd == fd_out ? fd_out : fd_err;
        if (!drain(fd, fd == fd_out ? result.out : result.err)) {
          close(which);
          which = -1;
        }
      } else if (fd == pidfd) {
        int ws;
        if (waitpid(pid, &ws, WNOHANG) == pid) {
          result.status = ExitStatus::from_wait(ws);
          reaped = true;
        }
      }
    }
  }
  // Past the deadline the program is killed and reaped. What it had printed is returned, but the
  // status is not set from this kill.
  if (!reaped) {
    ::kill(pid, SIGKILL);
    int ws;
    waitpid(pid, &ws, 0);
  }
  for (int fd : {fd_in, fd_out, fd_err, pidfd})
    if (fd >= 0) close(fd);
  return result;
}

// ---- reading terminal output ---------------------------------------------

std::optional<bool> ModeLog::mode(int n) const {
  auto it = modes.find(n);
  // A mode not mentioned in the output is nullopt, which differs from one switched off.
  if (it == modes.end()) return std::nullopt;
  return it->second;
}

// Later switches overwrite earlier ones, so the log holds the state the output leaves behind. A
// sequence has parameter bytes 0x30-0x3F, then intermediates 0x20-0x2F, then one final byte; a
// sequence cut off at the end is ignored.
ModeLog scan_modes(std::string_view s) {
  ModeLog log;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '\x1b' || s[i + 1] != '[') continue;
    size_t j = i + 2;
    size_t params = j;
    while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3F) ++j;
    size_t inter = j;
    while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) ++j;
    if (j >= s.size()) break;
    char final_byte = s[j];
    std::string_view p = s.substr(params, inter - params);
    std::string_view im = s.substr(inter, j - inter);
    if (!p.empty() && p[0] == '?' && im.empty() && (final_byte == 'h' || final_byte == 'l')) {
      std::string_view rest = p.substr(1);
      // One sequence may switch several modes: ESC [ ? 1000 ; 1006 h records both as on.
      while (!rest.empty()) {
        auto semi = rest.find(';');
        std::string num(rest.substr(0, semi));
        if (!num.empty()) log.modes[std::atoi(num.c_str())] = final_byte == 'h';
        rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
      }
    } else if (im == " " && final_byte == 'q') {
      // Without a parameter the cursor style is 0, the default.
      log.cursor_style = p.empty() ? 0 : std::atoi(std::string(p).c_str());
    }
    i = j;
  }
  return log;
}

// Walks the output sequence by sequence and reports the first control byte outside one, or the
// first broken sequence or character. Newline, carriage return and tab count as stray too.
std::optional<std::string> find_stray_control(std::string_view s) {
  auto report = [&](size_t at, const std::string& what) {
    // Shows up to 24 bytes before the spot and what follows, 48 in all.
    size_t from = at < 24 ? 0 : at - 24;
    std::ostringstream os;
    os << what << " at offset " << at << " of " << s.size() << ", around: "
       << printable(s.substr(from, 48));
    return os.str();
  };
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B) {
      if (i + 1 >= s.size()) return report(i, "ESC at the end of the output");
      auto k = static_cast<unsigned char>(s[i + 1]);
      size_t j = i + 2;
      if (k == '[') {
        while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3F) ++j;
        while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) ++j;
        if (j >= s.size()) return report(i, "unfinished CSI");
        if (s[j] < 0x40 || s[j] > 0x7E) return report(j, "byte inside a CSI");
        i = j + 1;
      } else if (k == ']' || k == 'P' || k == '_' || k == '^') {
        // String sequences end with ST (ESC \); OSC also with BEL.
        while (j < s.size() && !(s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\') &&
               !(k == ']' && s[j] == '\a'))
          ++j;
        if (j >= s.size()) return report(i, "unfinished string sequence");
        // Skips the terminator: one byte for BEL, two for ESC and the backslash.
        i = j + (s[j] == '\a' ? 1 : 2);
      } else {
        // Starts again right after ESC, since that byte may itself be an intermediate: ESC ( B has
        // "(" as one and ends at B.
        j = i + 1;
        while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) ++j;  // intermediates
        if (j >= s.size()) return report(i, "unfinished escape sequence");
        auto f = static_cast<unsigned char>(s[j]);
        if (f < 0x30 || f > 0x7E) return report(j, "control byte after ESC");
        i = j + 1;
      }
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      char what[40];
      std::snprintf(what, sizeof what, "control byte 0x%02X", b);
      return report(i, what);
    }
    if (b < 0x80) {
      ++i;
      continue;
    }
    // Continuation bytes and 0xC0, 0xC1 can't start a character and get 0. From 0xF8 up the second
    // branch gives 3, so the next line rejects those separately.
    int len = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (len == 0 || (b >= 0xF8)) return report(i, "malformed UTF-8");
    if (i + static_cast<size_t>(len) > s.size()) return report(i, "UTF-8 cut short");
    // The mask strips the length bits of the first byte. E2 94 80 gives 2, then 0x94, then 0x2500.
    uint32_t cp = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return report(i, "malformed UTF-8");
      cp = (cp << 6) | (c & 0x3F);
    }
    // C1 controls are well-formed UTF-8 (C2 9B is CSI), but a terminal may act on them.
    if (cp >= 0x80 && cp <= 0x9F) return report(i, "C1 control character");
    i += static_cast<size_t>(len);
  }
  return std::nullopt;
}

// Bytes of 0x80 and above pass unchanged, so UTF-8 stays readable. The limit counts input bytes,
// not the longer escaped text.
std::string printable(std::string_view bytes, size_t limit) {
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b < 0x20 || b == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    } else {
      out += static_cast<char>(b);
    }
  }
  if (bytes.size() > limit) out += "...(" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

// Checks the same promise from three sides: the switches in the raw output, the emulator's final
// state and the termios settings against those from before the program started.
std::string given_back_problem(const PtyTerminal& t) {
  std::ostringstream os;
  ModeLog modes = scan_modes(t.raw_output());
  const std::pair<int, const char*> left_on[] = {
      {1049, "alternate screen"}, {1047, "alternate screen"}, {47, "alternate screen"},
      {1000, "mouse reporting"},  {1002, "mouse drag reporting"}, {1003, "mouse motion reporting"},
      {1005, "UTF-8 mouse"},      {1006, "SGR mouse"},        {1015, "urxvt mouse"},      {1016, "pixel mouse"},
      {2004, "bracketed paste"},  {2026, "synchronized output"}, {1, "application cursor keys"}};
  // Only a mode whose last switch was on is a problem; one never mentioned compares unequal to
  // true.
  for (const auto& [mode, name] : left_on)
    if (modes.mode(mode) == true) os << name << " (?" << mode << ") left on; ";
  if (modes.mode(25) == false) os << "cursor (?25) left hidden; ";
  if (modes.cursor_style && *modes.cursor_style != 0) os << "cursor style left at " << *modes.cursor_style << "; ";
  if (t.alt_screen()) os << "emulator still on the alternate screen; ";
  if (t.mouse_mode() != 0) os << "emulator still reports the mouse; ";
  if (!t.cursor_visible()) os << "emulator cursor hidden; ";
  termios now = t.termios_now();
  const termios& was = t.termios_at_start();
  if (now.c_iflag != was.c_iflag) os << "termios c_iflag " << std::hex << now.c_iflag << " was " << was.c_iflag << std::dec << "; ";
  if (now.c_oflag != was.c_oflag) os << "termios c_oflag " << std::hex << now.c_oflag << " was " << was.c_oflag << std::dec << "; ";
  if (now.c_cflag != was.c_cflag) os << "termios c_cflag " << std::hex << now.c_cflag << " was " << was.c_cflag << std::dec << "; ";
  if (now.c_lflag != was.c_lflag) os << "termios c_lflag " << std::hex << now.c_lflag << " was " << was.c_lflag << std::dec << "; ";
  if (std::memcmp(now.c_cc, was.c_cc, sizeof now.c_cc) != 0) os << "termios c_cc changed; ";
  // Asked for outright as well, whatever the starting settings were: a shell user needs line
  // editing and echo.
  if (!(now.c_lflag & ICANON) || !(now.c_lflag & ECHO)) os << "ICANON or ECHO off; ";
  return os.str();
}

}  // namespace e2e
