// Taking the terminal over and giving it back: the byte strings, the raw
// modes and the writes that must complete.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "terminal/tty.h"

namespace {

using term::tty::kGiveBack;
using term::tty::kTakeOver;

// The private modes a string sets (h) or resets (l), in order.
std::vector<std::string> private_modes(std::string_view bytes, char final) {
  // A sequence is found only when it holds a single mode number: "\x1b[?25h" gives "25", while a
  // combined "\x1b[?1000;1002h" would match nothing and the mode would be missing from the list.
  std::vector<std::string> modes;
  // The regex iterator keeps iterators into this copy, so it must outlive the loop; the matches
  // are pushed as strings of their own.
  std::string s(bytes);
  std::regex mode(std::string("\x1b\\[\\?([0-9]+)") + final);
  for (auto it = std::sregex_iterator(s.begin(), s.end(), mode); it != std::sregex_iterator(); ++it)
    modes.push_back((*it)[1]);
  return modes;
}

TEST(TerminalHostTty, GiveBackResetsEveryModeTakeOverSetsInReverseOrder) {
  std::vector<std::string> set = private_modes(kTakeOver, 'h');
  EXPECT_EQ(set, (std::vector<std::string>{"1049", "1000", "1002", "1003", "1006", "2004"}));
  // Read backwards, the list is 2004, 1006, 1003, 1002, 1000, 1049, so the screen entered first is
  // left last.
  std::vector<std::string> expected(set.rbegin(), set.rend());
  expected.insert(expected.begin(), "2026");  // a frame cut off by a crash
  EXPECT_EQ(private_modes(kGiveBack, 'l'), expected);
  // The cursor the other way round: hidden on the way in, shown on the way out.
  EXPECT_EQ(private_modes(kTakeOver, 'l'), std::vector<std::string>{"25"});
  EXPECT_EQ(private_modes(kGiveBack, 'h'), std::vector<std::string>{"25"});
}

TEST(TerminalHostTty, GiveBackRestoresColoursAndCursorStyleBeforeLeavingTheScreen) {
  std::string s(kGiveBack);
  size_t sgr = s.find("\x1b[0m");
  size_t style = s.find("\x1b[0 q");
  size_t leave = s.find("\x1b[?1049l");
  // npos is the largest size_t, so without these checks a missing leave sequence would satisfy
  // both EXPECT_LT lines below.
  ASSERT_NE(sgr, std::string::npos);
  ASSERT_NE(style, std::string::npos);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_LT(sgr, leave);
  EXPECT_LT(style, leave);
  // The first match ends exactly where the string does, so nothing is sent after the screen is
  // left.
  EXPECT_EQ(leave + std::string_view("\x1b[?1049l").size(), s.size());
}

TEST(TerminalHostTty, RawModeDeliversEveryKeyAndKeepsWhatItDoesNotConcern) {
  // Every flag that must go is set here, and size, VMIN and VTIME start at other values, so no
  // check below can pass on an untouched field.
  termios cooked{};
  cooked.c_iflag = BRKINT | ICRNL | IXON | IXOFF | ISTRIP | IUTF8;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ECHO | ECHOE | ICANON | ISIG | IEXTEN | ECHOK;
  cooked.c_cflag = CS7 | PARENB | CREAD | HUPCL;
  cooked.c_cc[VMIN] = 0;
  cooked.c_cc[VTIME] = 5;
  cooked.c_cc[VINTR] = 3;
  cfsetispeed(&cooked, B38400);
  termios raw = term::tty::raw_mode(cooked);

  struct Case {
    const char* what;
    tcflag_t flags;
    tcflag_t mask;
  };
  const Case off[] = {
      {"Ctrl-C, Ctrl-Z, Ctrl-\\ as keys", raw.c_lflag, ISIG},
      {"Ctrl-S, Ctrl-Q as keys", raw.c_iflag, IXON | IXOFF},
      {"CR stays CR", raw.c_iflag, ICRNL},
      {"bytes one by one", raw.c_lflag, ICANON},
      {"no echo", raw.c_lflag, ECHO},
      {"Ctrl-V as a key", raw.c_lflag, IEXTEN},
      {"output as written", raw.c_oflag, OPOST},
      {"eight bits", raw.c_iflag, ISTRIP},
      {"no parity", raw.c_cflag, PARENB},
  };
  for (const Case& c : off) EXPECT_EQ(c.flags & c.mask, 0u) << c.what;
  // The character size is a field of several bits, so it is compared whole under CSIZE and not
  // tested as a flag.
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // With VMIN 1 and VTIME 0 a read waits for a byte without a time limit; the 0 and 5 set above
  // would let it return empty after half a second.
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  // Untouched: what give_back restores anyway, but raw mode has no business with.
  EXPECT_TRUE(raw.c_iflag & IUTF8);
  EXPECT_TRUE(raw.c_cflag & CREAD);
  EXPECT_TRUE(raw.c_cflag & HUPCL);
  EXPECT_EQ(raw.c_cc[VINTR], 3);
  EXPECT_EQ(cfgetispeed(&raw), static_cast<speed_t>(B38400));
}

// Stops at end of file or at any error. On a non-blocking descriptor an empty pipe ends it too,
// even while the write end is open.
std::string read_everything(int fd) {
  std::string got;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  return got;
}

std::string pattern(size_t size) {
  std::string s(size, '\0');
  // Steps of 7 modulo 26 visit all the letters before repeating: a, h, o, v, c and so on. A
  // 4096-byte block is no multiple of 26, so swapped blocks show.
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i * 7 % 26);
  return s;
}

TEST(TerminalHostTty, WriteToANonBlockingOutputCompletesInOrder) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The 200000-byte frame is nearly fifty times this capacity, so a single write cannot take it.
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const std::string frame = pattern(200000);
  std::string got;
  std::thread reader([&] {
    // A slow terminal: the writer meets a full pipe again and again.
    char buf[1000];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
      got.append(buf, static_cast<size_t>(n));
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  EXPECT_TRUE(term::tty::write_all(fds[1], frame));
  // The reader's loop ends only at end of file, so the write end must be closed before the join;
  // after the join, got can be read without a race.
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got.size(), frame.size());
  // A plain truth check keeps a failure from printing both long strings.
  EXPECT_TRUE(got == frame);
}

TEST(TerminalHostTty, WriteGivesUpOnAStalledOrClosedOutput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The write end is still open when the pipe is drained below, so a blocking read would hang
  // there.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  auto start = std::chrono::steady_clock::now();
  // Nobody reads, and 1 MiB is more than a pipe holds by default, so the call can only end by
  // giving up.
  EXPECT_FALSE(term::tty::write_all(fds[1], pattern(1 << 20), 100));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(100));
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_FALSE(read_everything(fds[0]).empty());  // it wrote what fitted

  // By default SIGPIPE would end the test process; ignored, the write to a pipe without a reader
  // fails with an error instead.
  signal(SIGPIPE, SIG_IGN);
  close(fds[0]);
  EXPECT_FALSE(term::tty::write_all(fds[1], "after the reader left"));
  close(fds[1]);
}

}  // namespace
