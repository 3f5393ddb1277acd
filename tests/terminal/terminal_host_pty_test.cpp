// The terminal host on a real pseudo-terminal: each test runs the host in a
// child process whose standard input, output and error are the terminal, and
// reads what it writes from the other side.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"
#include "terminal/terminal_host.h"
#include "terminal/tty.h"
#include "tests/support/proc_status.h"
#include "tests/terminal/child_report.h"

namespace {

using term::tty::kGiveBack;
using term::tty::kTakeOver;
using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 5000;

// ---- the child's side ------------------------------------------------------

using child_report::clock_ms;
using child_report::hex;
using child_report::pump;
using child_report::report_fd;
using child_report::say;

pc::Host& host() { return term::terminal_host(); }

// A fresh machine on the terminal host, with 'A' in yellow on blue at the
// top-left so a frame is easy to spot.
void boot(uint8_t attribute = 0x1E) {
  pc::reset_machine();
  pc::install_host(&host());
  pc::video.bytes[0] = 'A';
  pc::video.bytes[1] = attribute;
  pc::video.cursor_visible = false;
}

void install_mouse() {
  pc::MouseRegisters r{0, 0, 0, 0};
  pc::mouse_interrupt(r);
}

std::string mouse_state() {
  pc::MouseRegisters r{3, 0, 0, 0};
  pc::mouse_interrupt(r);
  return std::to_string(r.bx) + "," + std::to_string(r.cx) + "," + std::to_string(r.dx);
}

// ---- the test's side -------------------------------------------------------

termios cooked_modes() {
  int m, s;
  termios t{};
  if (openpty(&m, &s, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(s, &t);
    close(m);
    close(s);
  }
  return t;
}

struct Child {
  pid_t pid = -1;
  int master = -1;
  int report = -1;
  std::string screen;  // everything the child wrote to the terminal
  std::string reports;
  termios cooked{};
  bool reaped = false;
  int status = 0;

  ~Child() {
    if (!reaped && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (report >= 0) close(report);
  }
};

// Runs body in a child process on a new terminal of this size, with TERM
// set; the child leaves with status 0 when body returns.
void start(Child& c, int cols, int rows, const std::function<void()>& body,
           const char* term = "xterm-256color") {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  c.cooked = cooked_modes();
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  std::fflush(nullptr);
  c.pid = forkpty(&c.master, nullptr, &c.cooked, &ws);
  ASSERT_GE(c.pid, 0);
  if (c.pid == 0) {
    close(fds[0]);
    report_fd = fds[1];
    if (term)
      setenv("TERM", term, 1);
    else
      unsetenv("TERM");
    unsetenv("COLORTERM");
    // An exception must meet the program's own terminate handler, not the
    // test framework's catch.
    [&]() noexcept { body(); }();
    std::fflush(nullptr);
    _exit(0);
  }
  close(fds[1]);
  c.report = fds[0];
}


// Waits until the terminal shows needle at or after from; returns where.
size_t expect_output(Child& c, std::string_view needle, size_t from = 0) {
  size_t at = std::string::npos;
  pump(c.master, c.screen, kTimeoutMs, [&] {
    at = c.screen.size() > from ? c.screen.find(needle, from) : std::string::npos;
    return at != std::string::npos;
  });
  return at;
}

// The child's next report line.
std::string next_report(Child& c) { return child_report::next_line(c.report, c.reports, kTimeoutMs); }

// Output that arrives within ms (the terminal is read meanwhile).
std::string output_during(Child& c, int ms) {
  size_t before = c.screen.size();
  pump(c.master, c.screen, ms, [] { return false; });
  return c.screen.substr(before);
}

// Reads the terminal until the child ends and returns its wait status.
int finish(Child& c) {
  auto end = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
  while (Clock::now() < end) {
    pollfd p{c.master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buf[8192];
      ssize_t n = read(c.master, buf, sizeof buf);
      if (n > 0) c.screen.append(buf, static_cast<size_t>(n));
    }
    pid_t r = waitpid(c.pid, &c.status, WNOHANG);
    if (r == c.pid) {
      c.reaped = true;
      // What it wrote last may still be in the terminal.
      output_during(c, 50);
      return c.status;
    }
  }
  ADD_FAILURE() << "the child did not end";
  return -1;
}

void type(Child& c, std::string_view bytes) {
  ASSERT_EQ(write(c.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

termios modes(Child& c) {
  termios t{};
  EXPECT_EQ(tcgetattr(c.master, &t), 0);
  return t;
}

bool is_raw(const termios& t) {
  return !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_iflag & (IXON | ICRNL)) &&
         !(t.c_oflag & OPOST);
}

void expect_same_modes(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_lflag, b.c_lflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(0, std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc));
}

// The output is the takeover first, frames, and the give-back last.
void expect_taken_and_given_back(const Child& c) {
  EXPECT_EQ(c.screen.rfind(kTakeOver, 0), 0u) << "something came before the takeover";
  size_t frame = c.screen.find('A');
  size_t back = c.screen.rfind(kGiveBack);
  ASSERT_NE(frame, std::string::npos);
  ASSERT_NE(back, std::string::npos);
  EXPECT_LT(frame, back);
}

long cpu_ticks(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Each time the process wakes from a block it has switched voluntarily.
long wake_ups(pid_t pid) { return support::status_field(pid, "voluntary_ctxt_switches"); }

// ---- tests -----------------------------------------------------------------

TEST(TerminalHostPty, PointingDeviceNeedsTwoTerminalsAndARealTerm) {
  Child c;
  start(c, 80, 25, [] {
    struct Case {
      const char* name;
      const char* term;
      bool stdin_tty, stdout_tty;
    };
    const Case cases[] = {
        {"xterm", "xterm", true, true},       {"dumb", "dumb", true, true},
        {"empty", "", true, true},            {"unset", nullptr, true, true},
        {"stdin-file", "xterm", false, true}, {"stdout-file", "xterm", true, false},
    };
    std::string line;
    int saved_in = dup(0), saved_out = dup(1);
    int null = open("/dev/null", O_RDWR);
    for (const Case& k : cases) {
      if (k.term)
        setenv("TERM", k.term, 1);
      else
        unsetenv("TERM");
      dup2(k.stdin_tty ? saved_in : null, 0);
      dup2(k.stdout_tty ? saved_out : null, 1);
      line += std::string(k.name) + "=" + (host().pointing_device() ? "1 " : "0 ");
    }
    say(line);
  });
  EXPECT_EQ(next_report(c), "xterm=1 dumb=0 empty=0 unset=0 stdin-file=0 stdout-file=0 ");
  finish(c);
  EXPECT_EQ(c.screen, "") << "the answer alone must not touch the terminal";
}

TEST(TerminalHostPty, TakesOverOnFirstDrawAndGivesBackBeforeTheProgramsTexts) {
  Child c;
  start(c, 80, 25, [] {
    boot();
    pc::idle();
    std::printf("written while taken over\n");
    say(hex(pc::take_key()));
    pc::end_program(3);
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  EXPECT_TRUE(is_raw(modes(c)));
  type(c, "x");
  EXPECT_EQ(next_report(c), "2d78");
  int status = finish(c);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  expect_taken_and_given_back(c);
  size_t back = c.screen.rfind(kGiveBack);
  EXPECT_EQ(c.screen.substr(back + kGiveBack.size()), "written while taken over\r\n");
  expect_same_modes(modes(c), c.cooked);
}

TEST(TerminalHostPty, InputArrivingTogetherIsHandedOverInOneWait) {
  Child c;
  start(c, 100, 30, [] {
    boot();
    install_mouse();
    host().draw(pc::video);
    for (int round = 0; round < 2; ++round) {
      bool got = host().wait(-1);
      std::string keys;
      while (pc::key_available()) keys += hex(pc::take_key()) + " ";
      say(std::string(got ? "input " : "nothing ") + keys + mouse_state());
    }
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  type(c, "ab\x1b[<0;5;3M");
  EXPECT_EQ(next_report(c), "input 1e61 3062 1,32,16");
  // Beyond the canvas of this larger terminal: on its edge.
  type(c, "\x1b[<0;95;28m");
  EXPECT_EQ(next_report(c), "input 0,632,192");
  finish(c);
}

// A drag whose release reaches the terminal while the program still works
// on its press: the move the press came with gets a wait of its own, then
// the release. Taking both in one wait would lose the held pointer's move.
TEST(TerminalHostPty, AReleaseArrivingWhileAMoveIsHandedWaitsForTheNextWait) {
  Child c;
  start(c, 80, 25, [] {
    boot();
    install_mouse();
    host().draw(pc::video);
    for (int round = 0; round < 3; ++round) {
      host().wait(-1);
      say(mouse_state());
      // The program at work: what the terminal sends meanwhile is there
      // when the next wait begins.
      usleep(150'000);
    }
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  // The press, and the pointer dragged 20 cells on, in one write.
  type(c, "\x1b[<0;10;17M\x1b[<32;30;17M");
  EXPECT_EQ(next_report(c), "1,72,128");
  type(c, "\x1b[<0;30;17m");
  EXPECT_EQ(next_report(c), "1,232,128") << "the move seen with the button held";
  EXPECT_EQ(next_report(c), "0,232,128");
  finish(c);
}

TEST(TerminalHostPty, AFullKeyboardBufferLosesNothingTheProgramTakesInTime) {
  Child c;
  start(c, 80, 25, [] {
    boot();
    install_mouse();
    host().draw(pc::video);
    // Taking keys after every wait: a long paste arrives whole.
    long count = 0;
    for (bool end = false; !end;) {
      host().wait(-1);
      while (pc::key_available()) {
        if ((pc::take_key() & 0xFF) == 'q')
          end = true;
        else
          ++count;
      }
    }
    say("taken " + std::to_string(count));
    // Taking none: the buffer fills, and what follows is not held up by it.
    std::string before = mouse_state();
    while (mouse_state() == before) host().wait(-1);
    int stored = 0;
    while (pc::key_available() && (pc::take_key() & 0xFF) == 'b') ++stored;
    say("stored " + std::to_string(stored) + " mouse " + mouse_state());
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  type(c, std::string(40000, 'a') + "q");
  EXPECT_EQ(next_report(c), "taken 40000");
  type(c, std::string(pc::kKeyBufferSize + 500, 'b') + "\x1b[<35;9;4M");
  EXPECT_EQ(next_report(c), "stored " + std::to_string(pc::kKeyBufferSize) + " mouse 0,64,24");
  finish(c);
}

TEST(TerminalHostPty, LoneEscapeWaitsForItsTimerAndDeadlinesEndAWait) {
  Child c;
  start(c, 80, 25, [] {
    boot();
    host().draw(pc::video);
    int64_t t0 = clock_ms();
    bool got = host().wait(host().now_ms() + 150);
    int64_t waited = clock_ms() - t0;
    say(std::string(got ? "input" : "deadline") +
        (waited >= 150 && waited < 500 ? " on time" : " at " + std::to_string(waited)));
    got = host().wait(-1);
    say(std::string(got ? "input " : "nothing ") + hex(pc::take_key()));
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  EXPECT_EQ(next_report(c), "deadline on time");
  auto typed = Clock::now();
  type(c, "\x1b");
  EXPECT_EQ(next_report(c), "input 011b");
  auto took = Clock::now() - typed;
  // Held back for about 50 ms in case more of a sequence follows.
  EXPECT_GE(took, std::chrono::milliseconds(45));
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  finish(c);
}

TEST(TerminalHostPty, IdleWithoutBlinkWritesNothingAndUsesNoProcessor) {
  Child c;
  start(c, 80, 25, [] {
    boot();
    pc::idle();
    say("woke " + hex(pc::take_key()));
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  output_during(c, 100);  // the rest of the first frame
  long ticks = cpu_ticks(c.pid);
  long woken = wake_ups(c.pid);
  EXPECT_EQ(output_during(c, 1500), "");
  EXPECT_EQ(cpu_ticks(c.pid) - ticks, 0);
  EXPECT_EQ(wake_ups(c.pid) - woken, 0) << "no timer may run while nothing happens";
  type(c, "z");
  EXPECT_EQ(next_report(c), "woke 2c7a");
  finish(c);
}

TEST(TerminalHostPty, BlinkingCellsAreRedrawnWithoutEndingTheWait) {
  Child c;
  start(c, 80, 25, [] {
    boot(0x9E);  // blinking yellow on blue
    host().draw(pc::video);
    int returns = 0;
    while (!pc::key_available()) {
      host().wait(-1);
      ++returns;
    }
    say("returns " + std::to_string(returns));
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  std::string during = output_during(c, 1000);
  // About every 270 ms a phase: three or four in a second, each a colour
  // change and the glyph again.
  size_t frames = 0;
  for (size_t at = 0; (at = during.find("mA", at)) != std::string::npos; ++at) ++frames;
  EXPECT_GE(frames, 3u);
  EXPECT_LE(frames, 4u);
  type(c, "k");
  EXPECT_EQ(next_report(c), "returns 1");
  finish(c);
}

TEST(TerminalHostPty, SmallTerminalShowsANoticeUntilItIsLargeEnough) {
  Child c;
  start(c, 60, 20, [] {
    boot();
    host().draw(pc::video);
    while (!pc::key_available()) host().wait(-1);
    say(std::string(pc::video.bytes[0] == 'A' && pc::video.bytes[1] == 0x1E ? "untouched " : "changed ") +
        hex(pc::take_key()));
  });
  size_t notice = expect_output(c, "VELLUMIX needs an 80x25 terminal (now 60x20)");
  ASSERT_NE(notice, std::string::npos);
  output_during(c, 100);
  EXPECT_EQ(c.screen.find('A'), std::string::npos) << "no canvas beside the notice";

  size_t mark = c.screen.size();
  winsize large{};
  large.ws_col = 80;
  large.ws_row = 25;
  ioctl(c.master, TIOCSWINSZ, &large);
  size_t canvas = expect_output(c, "A", mark);
  ASSERT_NE(canvas, std::string::npos);
  EXPECT_NE(c.screen.substr(mark, canvas - mark).find("\x1b[2J"), std::string::npos)
      << "the canvas comes back whole";

  mark = c.screen.size();
  winsize narrow{};
  narrow.ws_col = 40;
  narrow.ws_row = 30;
  ioctl(c.master, TIOCSWINSZ, &narrow);
  ASSERT_NE(expect_output(c, "VELLUMIX needs an 80x25 terminal (now 40\x1b", mark), std::string::npos);
  // Continued after a stop: the screen may hold anything, the notice is
  // written again.
  mark = c.screen.size();
  kill(c.pid, SIGCONT);
  ASSERT_NE(expect_output(c, "(now 40\x1b", mark), std::string::npos);
  // A key typed while the notice shows is dropped, with a bell.
  mark = c.screen.size();
  type(c, "p");
  ASSERT_NE(expect_output(c, "\a", mark), std::string::npos);
  ioctl(c.master, TIOCSWINSZ, &large);
  ASSERT_NE(expect_output(c, "A", mark), std::string::npos);
  type(c, "q");
  EXPECT_EQ(next_report(c), "untouched 1071");
  finish(c);
}

struct EndingSignal {
  const char* name;
  int signal;
  int status;
  const char* hook;
};

void PrintTo(const EndingSignal& s, std::ostream* os) { *os << s.name; }

class TerminalHostPtySignal : public ::testing::TestWithParam<EndingSignal> {};

// Hooks that report what they were asked to do.
void report_hooks() {
  pc::set_hang_up_handler([] { say("hang-up hook"); });
  pc::set_break_handler([]() -> int16_t {
    say(pc::break_copy_due() ? "break hook, copy due" : "break hook");
    return 0;
  });
}

TEST_P(TerminalHostPtySignal, EndsInTheMainFlowAndGivesTheTerminalBack) {
  Child c;
  start(c, 80, 25, [] {
    boot();
    report_hooks();
    for (;;) pc::idle();
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  kill(c.pid, GetParam().signal);
  EXPECT_EQ(next_report(c), GetParam().hook);
  int status = finish(c);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
  expect_taken_and_given_back(c);
  EXPECT_EQ(c.screen.size() - c.screen.rfind(kGiveBack), kGiveBack.size());
  expect_same_modes(modes(c), c.cooked);
}

// The terminal sends no SIGINT while raw: one that comes is from another
// process, and its break is due the emergency copy. Every other signal that
// would end the program unasked is a hang-up.
const EndingSignal kEndingSignals[] = {
    {"Term", SIGTERM, 143, "hang-up hook"},       {"HangUp", SIGHUP, 129, "hang-up hook"},
    {"Break", SIGINT, 0, "break hook, copy due"}, {"Quit", SIGQUIT, 128 + SIGQUIT, "hang-up hook"},
    {"Usr1", SIGUSR1, 128 + SIGUSR1, "hang-up hook"},       {"Usr2", SIGUSR2, 128 + SIGUSR2, "hang-up hook"},
    {"Alarm", SIGALRM, 128 + SIGALRM, "hang-up hook"},      {"VirtualAlarm", SIGVTALRM, 128 + SIGVTALRM, "hang-up hook"},
    {"Profile", SIGPROF, 128 + SIGPROF, "hang-up hook"},    {"CpuLimit", SIGXCPU, 128 + SIGXCPU, "hang-up hook"},
    {"FileSizeLimit", SIGXFSZ, 128 + SIGXFSZ, "hang-up hook"},
};

INSTANTIATE_TEST_SUITE_P(Signals, TerminalHostPtySignal, ::testing::ValuesIn(kEndingSignals),
                         [](const auto& p) { return std::string(p.param.name); });

// The signal comes while the program is busy, between waits: the frame
// drawn before the next wait takes it, and it is acted on before anything
// blocks, whichever way the program waits.
struct BusyCase {
  const char* name;
  void (*waits)();
  EndingSignal signal;
};

void PrintTo(const BusyCase& b, std::ostream* os) { *os << b.name; }

class TerminalHostPtyBusy : public ::testing::TestWithParam<BusyCase> {};

int busy_signal = 0;
void (*busy_waits)() = nullptr;

TEST_P(TerminalHostPtyBusy, SignalNotedBetweenWaitsIsActedOnAtTheNextOne) {
  busy_signal = GetParam().signal.signal;
  busy_waits = GetParam().waits;
  Child c;
  start(c, 80, 25, [] {
    boot();
    report_hooks();
    host().draw(pc::video);
    raise(busy_signal);
    say("busy");
    busy_waits();
    say("went on waiting");
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  EXPECT_EQ(next_report(c), "busy");
  auto noted = Clock::now();
  EXPECT_EQ(next_report(c), GetParam().signal.hook);
  EXPECT_LT(Clock::now() - noted, std::chrono::seconds(1));
  int status = finish(c);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), GetParam().signal.status);
  EXPECT_EQ(c.screen.size() - c.screen.rfind(kGiveBack), kGiveBack.size());
  expect_same_modes(modes(c), c.cooked);
}

constexpr EndingSignal kTerm{"Term", SIGTERM, 143, "hang-up hook"};
constexpr EndingSignal kBreak{"Break", SIGINT, 0, "break hook, copy due"};

INSTANTIATE_TEST_SUITE_P(
    Waits, TerminalHostPtyBusy,
    ::testing::Values(BusyCase{"IdleTerm", [] { pc::idle(); }, kTerm},
                      BusyCase{"IdleBreak", [] { pc::idle(); }, kBreak},
                      BusyCase{"ReadKeyTerm", [] { pc::take_key(); }, kTerm},
                      BusyCase{"PauseTerm", [] { pc::pause_ms(20000); }, kTerm},
                      BusyCase{"PauseBreak", [] { pc::pause_ms(20000); }, kBreak},
                      BusyCase{"ToneThenPauseTerm",
                               [] {
                                 pc::tone_on(440);
                                 say("tone");
                                 pc::pause_ms(20000);
                               },
                               kTerm}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TerminalHostPty, WaitReturnsAtOnceWhilePcHoldsASignal) {
  Child c;
  start(c, 80, 25, [] {
    boot();
    host().draw(pc::video);
    pc::take_hang_up(143);
    int64_t t0 = clock_ms();
    host().wait(-1);
    host().wait(host().now_ms() + 20000);
    say(clock_ms() - t0 < 1000 ? "returned" : "blocked");
    pc::reset_machine();
    pc::take_break(true);
    host().wait(-1);
    say("returned");
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  EXPECT_EQ(next_report(c), "returned");
  EXPECT_EQ(next_report(c), "returned");
  finish(c);
}

TEST(TerminalHostPty, TerminalGoneIsAHangUp) {
  Child c;
  start(c, 80, 25, [] {
    boot();
    pc::set_hang_up_handler([] { say("hang-up hook"); });
    for (;;) pc::idle();
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  close(c.master);
  c.master = -1;
  EXPECT_EQ(next_report(c), "hang-up hook");
  auto end = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
  while (!c.reaped && Clock::now() < end) {
    if (waitpid(c.pid, &c.status, WNOHANG) == c.pid) c.reaped = true;
    usleep(10000);
  }
  ASSERT_TRUE(c.reaped);
  ASSERT_TRUE(WIFEXITED(c.status));
  EXPECT_EQ(WEXITSTATUS(c.status), 129);
}

struct Crash {
  const char* name;
  void (*how)();
  int signal;
  const char* message;  // on standard error after the give-back
};

// A real fault, not one a sanitizer's null check catches first.
void write_to_read_only_page() {
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

const Crash kCrashes[] = {
    {"Segfault", write_to_read_only_page, SIGSEGV, ""},
    {"Abort", [] { std::abort(); }, SIGABRT, ""},
    {"FloatingPoint", [] { raise(SIGFPE); }, SIGFPE, ""},
    {"Exception", [] { throw std::runtime_error("lost in the editor"); }, SIGABRT,
     "lost in the editor"},
    {"Exit", [] { std::exit(5); }, 0, ""},
};

void PrintTo(const Crash& c, std::ostream* os) { *os << c.name; }

class TerminalHostPtyCrash : public ::testing::TestWithParam<Crash> {};

TEST_P(TerminalHostPtyCrash, EveryWayOutGivesTheTerminalBack) {
  const Crash& crash = GetParam();
  Child c;
  start(c, 80, 25, [&] {
    boot();
    host().draw(pc::video);
    host().wait(-1);
    crash.how();
  });
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  type(c, "x");
  int status = finish(c);
  if (crash.signal) {
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), crash.signal);
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
  }
  expect_taken_and_given_back(c);
  size_t back = c.screen.rfind(kGiveBack);
  EXPECT_NE(c.screen.find(crash.message, back), std::string::npos) << c.screen.substr(back);
  expect_same_modes(modes(c), c.cooked);
}

INSTANTIATE_TEST_SUITE_P(Crashes, TerminalHostPtyCrash, ::testing::ValuesIn(kCrashes),
                         [](const auto& p) { return std::string(p.param.name); });

// A shell's job control: the host runs in its own foreground group under a
// parent that waits for it to stop, as a shell does.
TEST(TerminalHostPty, SuspendGivesBackAndResumeRedrawsWhole) {
  Child c;
  start(c, 80, 25, [] {
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(0, getpgrp());
      signal(SIGTTOU, SIG_DFL);
      boot();
      for (;;) pc::idle();
    }
    setpgid(job, job);
    say(std::to_string(job));
    int status;
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) say("stopped");
    say(WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "other");
  });
  pid_t job = std::stoi(next_report(c));
  ASSERT_NE(expect_output(c, "A"), std::string::npos);
  EXPECT_TRUE(is_raw(modes(c)));

  size_t mark = c.screen.size();
  kill(job, SIGTSTP);
  EXPECT_EQ(next_report(c), "stopped");
  ASSERT_NE(expect_output(c, kGiveBack, mark), std::string::npos);
  expect_same_modes(modes(c), c.cooked);

  mark = c.screen.size();
  kill(job, SIGCONT);
  size_t again = expect_output(c, kTakeOver, mark);
  ASSERT_NE(again, std::string::npos);
  size_t canvas = expect_output(c, "A", again);
  ASSERT_NE(canvas, std::string::npos);
  EXPECT_NE(c.screen.substr(again, canvas - again).find("\x1b[2J"), std::string::npos);
  // The whole frame, not only its first cell, is out before the stop below.
  ASSERT_NE(expect_output(c, "\x1b[?2026l", canvas), std::string::npos);
  EXPECT_TRUE(is_raw(modes(c)));
  // The whole frame is read before the next stop, which must find nothing
  // more on its way.
  ASSERT_NE(expect_output(c, "\x1b[?2026l", canvas), std::string::npos);

  // Stopped and continued from outside, without a suspend: the modes and
  // the screen are put right again all the same.
  mark = c.screen.size();
  kill(job, SIGSTOP);
  EXPECT_EQ(next_report(c), "stopped");
  EXPECT_EQ(output_during(c, 100), "");
  kill(job, SIGCONT);
  // The modes again; the title stays pushed once.
  again = expect_output(c, kTakeOver.substr(term::tty::kTitlePush.size()), mark);
  ASSERT_NE(again, std::string::npos);
  ASSERT_NE(expect_output(c, "A", again), std::string::npos);

  kill(job, SIGTERM);
  EXPECT_EQ(next_report(c), "exit 143");
  finish(c);
  expect_same_modes(modes(c), c.cooked);
}

}  // namespace
