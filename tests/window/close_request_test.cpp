// pc holds a close request as it holds a break: an idle that says so takes
// it as the Esc key word, any other wait as the hang-up with the request's
// status; and the command line of the window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "pc/machine.h"

namespace {

// Thrown where a real host would end the process, so that a test can catch it and read the status.
struct Ended {
  int status;
};
// Thrown at a wait after the first, where a real host might sleep for good: a test fails instead
// of hanging.
struct Blocked {};

// Global because the hang-up handler is a lambda without captures. SetUp empties it, so that no
// test sees another's entries.
std::vector<std::string> happened;

// Hands a close request over at its first wait, then blocks.
class ClosingHost final : public pc::Host {
 public:
  bool pointing_device() override { return true; }
  void draw(const pc::Video&) override {}
  bool wait(int64_t) override {
    if (closed_) throw Blocked{};
    closed_ = true;
    // The request arrives during the wait, as from a user who closes the window meanwhile. 7 is
    // the status that the hang-up tests look for afterwards.
    pc::take_close_request(7);
    return true;
  }
  void tone_on(unsigned) override {}
  void tone_off() override {}
  int64_t now_ms() override { return 0; }
  void give_back() override {}
  // Throwing keeps the promise of noreturn: control never comes back to the caller.
  [[noreturn]] void end_process(int status) override { throw Ended{status}; }

 private:
  // GoogleTest builds a new fixture for each test, and the host in it, so this starts out false
  // each time.
  bool closed_ = false;
};

class CloseRequestInPc : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::install_host(&host_);
    pc::reset_machine();
    happened.clear();
    pc::set_hang_up_handler([] { happened.push_back("hang-up hook"); });
  }
  // The host is a member of the fixture and dies with it, so it is taken out of pc first.
  void TearDown() override { pc::install_host(nullptr); }
  ClosingHost host_;
};

TEST_F(CloseRequestInPc, AnIdleThatSaysSoTypesEsc) {
  pc::idle(pc::OnClose::Esc);
  ASSERT_TRUE(pc::key_available());
  EXPECT_EQ(pc::peek_shift(), 0);
  EXPECT_EQ(pc::peek_paste(), 0);
  // Scan code 0x01 in the high byte, ASCII 0x1B in the low one. Taking the key does not wait,
  // since the Esc is already stored; a further wait would throw Blocked.
  EXPECT_EQ(pc::take_key(), 0x011B);
  EXPECT_TRUE(happened.empty());
  EXPECT_FALSE(pc::signal_pending());
}

TEST_F(CloseRequestInPc, AnyOtherWaitHangsUpWithTheRequestsStatus) {
  // -1 stays if idle returns without ending the process, and then the comparison with 7 fails.
  int status = -1;
  try {
    pc::idle();
  } catch (const Ended& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 7);
  EXPECT_EQ(happened, std::vector<std::string>{"hang-up hook"});
  EXPECT_FALSE(pc::key_available());
}

TEST_F(CloseRequestInPc, AKeyWaitHangsUpToo) {
  int status = -1;
  try {
    // The buffer is empty, so take_key has to wait, and the request comes in during that wait. If
    // it were ignored, the next wait would throw Blocked and leave status at -1.
    pc::take_key();
  } catch (const Ended& e) {
    status = e.status;
  } catch (const Blocked&) {
  }
  EXPECT_EQ(status, 7);
}

TEST_F(CloseRequestInPc, AFullKeyboardBufferCannotTakeTheEscSoItHangsUp) {
  // Stores the word for a, scan code 0x1E and ASCII 0x61, until the buffer refuses one. The Esc
  // word then has no room, and the request must not get lost.
  while (pc::store_key(0x1E61, 0)) {
  }
  int status = -1;
  try {
    pc::idle(pc::OnClose::Esc);
  } catch (const Ended& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 7);
  EXPECT_EQ(happened.size(), 1u);
}

TEST_F(CloseRequestInPc, PendingUntilTakenAndFirstStatusKept) {
  // Handed over directly, without the host's wait. The second request neither replaces the 3 nor
  // ends anything by itself; service_signals acts on it.
  pc::take_close_request(3);
  pc::take_close_request(9);
  EXPECT_TRUE(pc::signal_pending()) << "a host's wait returns at once with one outstanding";
  int status = -1;
  try {
    pc::service_signals();
  } catch (const Ended& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 3);
}

// ---- the command line -------------------------------------------------------

struct Outcome {
  // Also -1 when the pipe could not be made or the program was ended by a signal, so it never
  // looks like an exit status.
  int status = -1;
  std::string err;
};

// Runs the real program in a child process and collects its standard error through a pipe until
// the child's end closes.
Outcome run_vellumix(const std::vector<std::string>& args, bool with_display) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    // Done in the child, so the test's own environment stays as it is. SDL_VIDEODRIVER goes too,
    // since it could select a driver that needs no display.
    if (!with_display) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("SDL_VIDEODRIVER");
    }
    // execv wants pointers to non-const char and a null at the end. The pointers lead into args,
    // which must stay unchanged until the call.
    std::vector<char*> argv{const_cast<char*>(VELLUMIX_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test.
    _exit(127);
  }
  // With this copy of the write end open, the read loop would never see the end of the output.
  close(fds[1]);
  Outcome o;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) o.err.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int st = 0;
  // Only after the output is read: a child with more to write than the pipe holds would block, and
  // waiting for it first would never end.
  waitpid(pid, &st, 0);
  o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return o;
}

struct LineCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};

class WindowCommandLine : public ::testing::TestWithParam<LineCase> {};

// There is no display in any of these runs, so a row that expects a complaint about an option also
// shows that options are checked before the display is looked for.
TEST_P(WindowCommandLine, AClearMessageAndStatusOne) {
  const LineCase& c = GetParam();
  Outcome o = run_vellumix(c.args, false);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("mouse"), std::string::npos) << "not the missing-mouse message";
}

// Scale 0 and 17 lie just outside the range of 1 to 16. Values come both as a separate word and
// after an equals sign, and says needs to be only a part of the message.
const LineCase kLines[] = {
    {"NoDisplay", {"--window"}, "vellumix: no display to open a window on"},
    {"NoDisplayWithAFile", {"--window", "pic.bin"}, "no display"},
    {"ScaleZero", {"--window", "--scale", "0", "pic.bin"}, "--scale takes a whole number from 1 to 16"},
    {"ScaleTooLarge", {"--window", "--scale=17"}, "--scale takes a whole number"},
    {"ScaleNotANumber", {"--window", "--scale", "2x"}, "--scale takes a whole number"},
    {"ScaleMissing", {"--window", "--scale"}, "--scale takes a whole number"},
    {"ScaleWithoutWindow", {"--scale", "2", "pic.bin"}, "--scale is for the window"},
    {"NoSuchLook", {"--window", "--look", "amiga"}, "--look takes dos, chocolate, gzdoom or helion"},
    {"LookMissing", {"--window", "--look"}, "--look takes dos"},
    {"NoSuchAspect", {"--window", "--aspect=wide"}, "--aspect takes square or dos"},
    {"LookWithoutWindow", {"--look", "gzdoom", "pic.bin"}, "--look and --aspect are for the window"},
    {"AspectWithoutWindow", {"--aspect", "dos"}, "--look and --aspect are for the window"},
    // Every option read, in any order: only then is the display looked for.
    {"AllOptionsThenNoDisplay", {"--look=chocolate", "--aspect", "dos", "--window", "--scale", "2", "pic.bin"},
     "no display to open a window on"},
};

INSTANTIATE_TEST_SUITE_P(Lines, WindowCommandLine, ::testing::ValuesIn(kLines),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
