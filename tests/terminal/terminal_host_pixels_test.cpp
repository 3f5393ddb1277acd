// The terminal host asking for pointer pixels, in a pseudo-terminal whose
// other side the test plays: a terminal that answers as the test says (or
// never), whose answers and keys the host must take in the order they come.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"
#include "terminal/terminal_host.h"
#include "terminal/tty.h"
#include "tests/terminal/child_report.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimeoutMs = 5000;

constexpr std::string_view kAskMode = "\x1b[?1016$p";
constexpr std::string_view kAskCell = "\x1b[16t";
constexpr std::string_view kAskArea = "\x1b[14t";
using term::tty::kGiveBack;
using term::tty::kPixelsOff;
using term::tty::kPixelsOn;

// ---- the child's side: the host, driven by keys ---------------------------

using child_report::clock_ms;
using child_report::hex;
using child_report::pump;
using child_report::report_fd;
using child_report::say;

std::string mouse_state() {
  pc::MouseRegisters r{3, 0, 0, 0};
  pc::mouse_interrupt(r);
  return std::to_string(r.bx) + "," + std::to_string(r.cx) + "," + std::to_string(r.dx);
}

// After each wait, one line: the keys handed over and the pointer (held
// buttons, x and y in the driver's units; the pointer starts at 316,96).
// Key p asks for the place within
// the cell, c stops asking (each says how it went and how long it took), q
// gives the terminal back.
void host_loop() {
  pc::Host& host = term::terminal_host();
  pc::reset_machine();
  pc::install_host(&host);
  pc::video.bytes[0] = 'A';
  pc::video.bytes[1] = 0x1E;
  pc::video.cursor_visible = false;
  pc::MouseRegisters reset{0, 0, 0, 0};
  pc::mouse_interrupt(reset);
  pc::set_hang_up_handler([] { say("hang-up hook"); });
  host.draw(pc::video);
  for (;;) {
    host.wait(-1);
    std::string line;
    bool command = false;
    while (pc::key_available()) {
      uint16_t key = pc::take_key();
      char ch = static_cast<char>(key & 0xFF);
      if (ch == 'p' || ch == 'c') {
        command = true;
        int64_t t0 = clock_ms();
        host.want_fine_pointer(ch == 'p');
        say(std::string(ch == 'p' ? "on " : "off ") + (host.fine_pointer() ? "fine " : "cells ") +
            std::to_string(clock_ms() - t0));
        // A signal noted meanwhile is acted on as the program's next query would.
        pc::service_signals();
      } else if (ch == 'q') {
        host.give_back();
        say("given back");
        return;
      } else {
        line += hex(key) + " ";
      }
    }
    // A command's own line says all there is.
    if (!command || !line.empty()) say(line + mouse_state());
  }
}

// ---- the test's side: the terminal -----------------------------------------

struct Child {
  pid_t pid = -1;
  int master = -1;
  int report = -1;
  std::string screen;  // every byte the host wrote
  std::string reports;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (report >= 0) close(report);
  }
};

void start(Child& c, int cols = 80, int rows = 26, void (*body)() = host_loop) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  std::fflush(nullptr);
  c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
  ASSERT_GE(c.pid, 0);
  if (c.pid == 0) {
    close(fds[0]);
    report_fd = fds[1];
    setenv("TERM", "xterm-256color", 1);
    [&]() noexcept { body(); }();
    std::fflush(nullptr);
    _exit(0);
  }
  close(fds[1]);
  c.report = fds[0];
}


// Waits until the host has written needle after from; returns where it ends.
size_t expect_output(Child& c, std::string_view needle, size_t from) {
  size_t at = std::string::npos;
  pump(c.master, c.screen, kTimeoutMs, [&] {
    at = c.screen.size() > from ? c.screen.find(needle, from) : std::string::npos;
    return at != std::string::npos;
  });
  return at == std::string::npos ? at : at + needle.size();
}

// The child's next report line.
std::string next_report(Child& c) { return child_report::next_line(c.report, c.reports, kTimeoutMs); }

void type(Child& c, std::string_view bytes) {
  ASSERT_EQ(write(c.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The terminal's side of one question: waits for it, then answers.
size_t answer(Child& c, std::string_view question, std::string_view reply, size_t from) {
  size_t at = expect_output(c, question, from);
  EXPECT_NE(at, std::string::npos) << "never asked " << testing::PrintToString(std::string(question));
  if (at != std::string::npos) type(c, reply);
  return at;
}

// The report line's last word: "on fine 12" -> 12.
int took_ms(const std::string& report) { return std::stoi(report.substr(report.rfind(' ') + 1)); }
std::string without_time(const std::string& report) { return report.substr(0, report.rfind(' ')); }

size_t count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// ---- tests -----------------------------------------------------------------

TEST(TerminalHostPixels, AnsweredPixelsGiveTheUnitRowAndKeysKeepTheirOrder) {
  Child c;
  start(c);
  size_t at = expect_output(c, "A", 0);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(c.screen.find("1016"), std::string::npos) << "nothing asked before the mode wants it";

  // Keys typed while the host waits for each answer come after it, in order.
  type(c, "p");
  at = answer(c, kAskMode, "x\x1b[?1016;2$y", at);
  at = answer(c, kAskCell, "y\x1b[6;16;9t", at);
  at = answer(c, kPixelsOn, "z\x1b[?1016;1$y", at);
  EXPECT_EQ(without_time(next_report(c)), "on fine");
  EXPECT_EQ(next_report(c), "2d78 1579 2c7a 0,316,96");

  // Pixel 100,42 of cells of 9x16: cell 12,3, pixel row 10 of 16, unit 4.
  type(c, "\x1b[<0;100;42M");
  EXPECT_EQ(next_report(c), "1,88,20");
  type(c, "\x1b[<32;100;33M");
  EXPECT_EQ(next_report(c), "1,88,16");

  // A resize asks the cell size again, and its answer counts at once.
  winsize ws{};
  ws.ws_col = 100;
  ws.ws_row = 30;
  ASSERT_EQ(ioctl(c.master, TIOCSWINSZ, &ws), 0);
  at = answer(c, kAskCell, "\x1b[6;20;10t\x1b[<32;19;33M", at);
  EXPECT_EQ(next_report(c), "1,8,12");

  // Stopping: the SGR cell form again, and cells from the answer on.
  type(c, "c");
  at = answer(c, kPixelsOff, "\x1b[?1016;2$y", at);
  EXPECT_EQ(without_time(next_report(c)), "off cells");
  type(c, "\x1b[<0;12;3m");
  EXPECT_EQ(next_report(c), "0,88,16");

  // Again: the answers are kept, only the reports are set.
  size_t before = at;
  type(c, "p");
  at = answer(c, kPixelsOn, "\x1b[?1016;1$y", at);
  EXPECT_EQ(without_time(next_report(c)), "on fine");
  std::string asked = c.screen.substr(before);
  EXPECT_EQ(count(c.screen, kAskCell), 2u) << "once at first, once for the resize";
  EXPECT_EQ(count(asked, kAskMode), 1u) << "only the question after setting the mode";

  // Giving back ends pixel reports before everything else.
  type(c, "q");
  EXPECT_EQ(next_report(c), "given back");
  size_t back = expect_output(c, kGiveBack, at);
  ASSERT_NE(back, std::string::npos);
  std::string tail = c.screen.substr(at);
  EXPECT_EQ(tail.find(std::string("\x1b[?1016l") + std::string(kGiveBack)), 0u) << tail;
}

struct TerminalCase {
  const char* name;
  // The answers to DECRQM 1016, CSI 16 t and CSI 14 t ("" none, ever).
  std::string mode, cell, area;
  bool cell_asked, area_asked;
  int unanswered;  // questions left unanswered, each waited for
  bool pixels;
};

// However the terminal answers (or does not), each question is asked once,
// waited for at most 100 ms, and mode 1016 is set only with a cell size.
TEST(TerminalHostPixels, EachTerminalIsAskedOnceAndPixelsNeedACellSize) {
  const TerminalCase cases[] = {
      {"silent (tmux)", "", "", "", false, false, 1, false},
      {"mode unknown (libvterm)", "\x1b[?1016;0$y", "", "", false, false, 0, false},
      {"no window reports (xterm without allowWindowOps)", "\x1b[?1016;2$y", "", "", true, true, 2, false},
      {"cell size", "\x1b[?1016;2$y", "\x1b[6;16;9t", "", true, false, 0, true},
      {"already set", "\x1b[?1016;1$y", "\x1b[6;16;9t", "", true, false, 0, true},
      {"cell size 0;0, then the text area", "\x1b[?1016;2$y", "\x1b[6;0;0t", "\x1b[4;416;720t", true, true, 0, true},
      {"text area only", "\x1b[?1016;2$y", "", "\x1b[4;416;720t", true, true, 1, true},
      {"reset for good", "\x1b[?1016;4$y", "", "", false, false, 0, false},
  };
  for (const TerminalCase& t : cases) {
    SCOPED_TRACE(t.name);
    Child c;
    start(c);
    size_t at = expect_output(c, "A", 0);
    ASSERT_NE(at, std::string::npos);
    type(c, "p");
    at = expect_output(c, kAskMode, at);
    ASSERT_NE(at, std::string::npos);
    if (!t.mode.empty()) type(c, t.mode);
    if (t.cell_asked) {
      at = expect_output(c, kAskCell, at);
      ASSERT_NE(at, std::string::npos);
      if (!t.cell.empty()) type(c, t.cell);
      if (t.area_asked) {
        at = expect_output(c, kAskArea, at);
        ASSERT_NE(at, std::string::npos);
        if (!t.area.empty()) type(c, t.area);
      }
    }
    if (t.pixels) {
      at = answer(c, kPixelsOn, "\x1b[?1016;1$y", at);
      ASSERT_NE(at, std::string::npos);
    }
    std::string on = next_report(c);
    EXPECT_EQ(without_time(on), t.pixels ? "on fine" : "on cells");
    // Each unanswered question costs its 100 ms and no more.
    EXPECT_GE(took_ms(on), 100 * t.unanswered - 2) << on;
    EXPECT_LT(took_ms(on), 100 * t.unanswered + 80) << on;
    if (t.pixels) {
      type(c, "\x1b[<0;100;42M");
      EXPECT_EQ(next_report(c), "1,88,20");
    } else {
      type(c, "\x1b[<0;12;3M");
      EXPECT_EQ(next_report(c), "1,88,16");
    }
    // Leaving and coming back asks nothing anew.
    size_t mark = c.screen.size();
    type(c, "cp");
    if (t.pixels) {
      at = answer(c, kPixelsOff, "\x1b[?1016;2$y", at);
      at = answer(c, kPixelsOn, "\x1b[?1016;1$y", at);
    }
    EXPECT_EQ(without_time(next_report(c)), "off cells");
    std::string again = next_report(c);
    EXPECT_EQ(without_time(again), t.pixels ? "on fine" : "on cells");
    EXPECT_LT(took_ms(again), 80) << "no question waited for again";
    type(c, "q");
    EXPECT_EQ(next_report(c), "given back");
    ASSERT_NE(expect_output(c, kGiveBack, mark), std::string::npos);
    if (!t.pixels) {
      EXPECT_EQ(c.screen.find("\x1b[?1016h"), std::string::npos) << "pixel reports never set";
      EXPECT_EQ(c.screen.find("\x1b[?1016l"), std::string::npos) << "nor reset";
    }
    // DECRQM once, and after each set and reset of the reports.
    EXPECT_EQ(count(c.screen, kAskMode), t.pixels ? 4u : 1u);
    EXPECT_EQ(count(c.screen, kAskCell), t.cell_asked ? 1u : 0u);
    EXPECT_EQ(count(c.screen, kAskArea), t.area_asked ? 1u : 0u);
  }
}

// A signal while the host waits for an answer ends the wait and is acted on
// as always: the hang-up, the terminal given back, no pixel reports set.
TEST(TerminalHostPixels, ASignalDuringTheWaitIsActedOnAsAlways) {
  Child c;
  start(c);
  size_t at = expect_output(c, "A", 0);
  ASSERT_NE(at, std::string::npos);
  type(c, "p");
  at = expect_output(c, kAskMode, at);
  ASSERT_NE(at, std::string::npos);
  kill(c.pid, SIGTERM);
  std::string on = next_report(c);
  EXPECT_EQ(without_time(on), "on cells");
  EXPECT_LT(took_ms(on), 100) << "the wait ended with the signal";
  EXPECT_EQ(next_report(c), "hang-up hook");
  int status = 0;
  ASSERT_EQ(waitpid(c.pid, &status, 0), c.pid);
  c.pid = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
  pump(c.master, c.screen, 200, [] { return false; });
  EXPECT_NE(c.screen.find(kGiveBack, at), std::string::npos);
  EXPECT_EQ(c.screen.find("\x1b[?1016h"), std::string::npos);
}

// The loop as a job of its own in the foreground of the terminal, so that a
// stop gives the terminal back and a continue takes it again, as a shell
// does it; the parent says when it stopped and how it ended.
void job_loop() {
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(0, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    host_loop();
    std::fflush(nullptr);
    _exit(0);
  }
  setpgid(job, job);
  say(std::to_string(job));
  int status;
  while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) say("stopped");
  say(WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "other");
}

TEST(TerminalHostPixels, ASuspendEndsPixelReportsAndTheContinueSetsThemAgain) {
  Child c;
  start(c, 80, 26, job_loop);
  pid_t job = std::stoi(next_report(c));
  size_t at = expect_output(c, "A", 0);
  ASSERT_NE(at, std::string::npos);
  type(c, "p");
  at = answer(c, kAskMode, "\x1b[?1016;2$y", at);
  at = answer(c, kAskCell, "\x1b[6;16;9t", at);
  at = answer(c, kPixelsOn, "\x1b[?1016;1$y", at);
  EXPECT_EQ(without_time(next_report(c)), "on fine");

  kill(job, SIGTSTP);
  EXPECT_EQ(next_report(c), "stopped");
  size_t back = expect_output(c, std::string("\x1b[?1016l") + std::string(kGiveBack), at);
  ASSERT_NE(back, std::string::npos) << "pixel reports ended before the rest is given back";

  kill(job, SIGCONT);
  // Set again right after the takeover (two writes, so waited for together);
  // cells until the terminal says so.
  at = expect_output(c, std::string(term::tty::kTakeOver) + std::string(kPixelsOn), back);
  ASSERT_NE(at, std::string::npos) << "pixel reports set again right after the takeover";
  type(c, "\x1b[<0;12;3M");
  EXPECT_EQ(next_report(c), "1,88,16");
  type(c, "\x1b[?1016;1$y\x1b[<0;100;42M");
  EXPECT_EQ(next_report(c), "1,88,20");

  type(c, "q");
  EXPECT_EQ(next_report(c), "given back");
  EXPECT_EQ(next_report(c), "exit 0");
}

}  // namespace
