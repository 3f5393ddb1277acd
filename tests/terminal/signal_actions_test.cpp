// What both hosts do on the signals they noted. Each case runs in a child
// process (a death test) so the test binary keeps its own dispositions.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "pc/machine.h"
#include "terminal/signal_actions.h"
#include "terminal/signals.h"
#include "tests/terminal/mouse_only_pc.h"

namespace {

namespace sig = term::signals;

// What a host was asked to do, in order.
class Recorder final : public sig::Actions {
 public:
  explicit Recorder(bool follows) : follows_(follows) {}
  // A stop would stop the test too.
  bool before_stop() override {
    log += "before_stop ";
    return false;
  }
  void after_stop() override { log += "after_stop "; }
  void continued() override { log += "continued "; }
  bool follows_size() const override { return follows_; }
  void redraw() override { log += "redraw "; }
  std::string log;

 private:
  bool follows_;
};

struct Case {
  const char* what;
  int signals[2];    // raised in this order; 0: none
  bool follows_size;
  const char* log;   // what the host was asked
  bool pc_signal;    // a break or hang-up handed to pc
};

const Case kCases[] = {
    {"nothing", {0, 0}, true, "", false},
    {"a resize, the picture following the size", {SIGWINCH, 0}, true, "redraw ", false},
    {"a resize, the picture its own size", {SIGWINCH, 0}, false, "", false},
    {"a continue from outside", {SIGCONT, 0}, false, "continued redraw ", false},
    {"a break", {SIGINT, 0}, true, "", true},
    {"a terminate, with a resize: nothing more is drawn", {SIGWINCH, SIGTERM}, true, "", true},
    {"a hang-up", {SIGHUP, 0}, true, "", true},
    // Not stopping now (the terminal host with the terminal given back):
    // a redraw, and the continue noted with it asks nothing more.
    {"a suspend not stopped, and a continue", {SIGTSTP, SIGCONT}, true, "before_stop redraw ", false},
};

void case_body(const Case& c) {
  mouse_pc::MouseOnlyHost host;
  if (!mouse_pc::start_machine(host)) _exit(2);
  if (sig::install() < 0) _exit(3);
  for (int s : c.signals) {
    if (s) raise(s);
  }
  Recorder recorder(c.follows_size);
  sig::act_on(recorder);
  if (recorder.log != c.log) {
    std::fprintf(stderr, "asked: \"%s\"\n", recorder.log.c_str());
    _exit(4);
  }
  if (pc::signal_pending() != c.pc_signal) _exit(5);
  if (sig::take() != 0) _exit(6);
  _exit(0);
}

TEST(SignalActions, EachNotedSignalIsActedOnAsBothHostsAct) {
  for (const Case& c : kCases) {
    EXPECT_EXIT(case_body(c), ::testing::ExitedWithCode(0), "") << c.what;
  }
}

}  // namespace
