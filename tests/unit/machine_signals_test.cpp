// A break or hang-up that the host hands over while it draws is acted on
// before pc waits on the host again, on every path that draws and waits.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "pc/machine.h"

namespace {

struct Ended {
  int status;
};
struct Blocked {};

std::vector<std::string> happened;

// Hands its signal over during the first draw, as the terminal host does
// when the signal came while the program was busy; any wait after that
// would block with the signal outstanding.
class HandsOverWhileDrawing final : public pc::Host {
 public:
  explicit HandsOverWhileDrawing(std::function<void()> signal) : signal_(std::move(signal)) {}
  bool pointing_device() override { return true; }
  void draw(const pc::Video&) override {
    happened.push_back("draw");
    if (signal_) std::exchange(signal_, nullptr)();
  }
  bool wait(int64_t) override {
    happened.push_back("wait");
    throw Blocked{};
  }
  void tone_on(unsigned) override { happened.push_back("tone"); }
  void tone_off() override {}
  int64_t now_ms() override { return 0; }
  void give_back() override { happened.push_back("give back"); }
  [[noreturn]] void end_process(int status) override { throw Ended{status}; }

 private:
  std::function<void()> signal_;
};

struct WaitPath {
  const char* name;
  void (*run)();
  friend void PrintTo(const WaitPath& p, std::ostream* os) { *os << p.name; }
};

const WaitPath kPaths[] = {
    {"Idle", [] { pc::idle(); }},
    {"WaitForKey", [] { pc::wait_for_key(); }},
    {"ReadKey", [] { pc::take_key(); }},
    {"Pause", [] { pc::pause_ms(5000); }},
    {"Tone", [] { pc::tone_on(440); }},
};

struct Signal {
  const char* name;
  std::function<void()> hand_over;
  int status;
  std::vector<std::string> want;
  friend void PrintTo(const Signal& s, std::ostream* os) { *os << s.name; }
};

const Signal kSignals[] = {
    {"HangUp", [] { pc::take_hang_up(143); }, 143, {"draw", "hang-up hook", "give back"}},
    {"OutsideBreak", [] { pc::take_break(true); }, 0, {"draw", "break hook, copy due", "give back"}},
    {"Break", [] { pc::take_break(); }, 0, {"draw", "break hook", "give back"}},
};

class MachineSignals : public ::testing::TestWithParam<std::tuple<WaitPath, Signal>> {
 protected:
  void TearDown() override { pc::install_host(nullptr); }
};

TEST_P(MachineSignals, HandedOverDuringADrawIsActedOnBeforeTheNextWait) {
  const auto& [path, signal] = GetParam();
  HandsOverWhileDrawing host(signal.hand_over);
  pc::install_host(&host);
  pc::reset_machine();
  happened.clear();
  pc::set_hang_up_handler([] { happened.push_back("hang-up hook"); });
  pc::set_break_handler([]() -> int16_t {
    happened.push_back(pc::break_copy_due() ? "break hook, copy due" : "break hook");
    return 0;
  });
  int status = -1;
  try {
    path.run();
  } catch (const Ended& e) {
    status = e.status;
  } catch (const Blocked&) {
  }
  EXPECT_EQ(status, signal.status);
  EXPECT_EQ(happened, signal.want);
  EXPECT_FALSE(pc::signal_pending());
}

INSTANTIATE_TEST_SUITE_P(Paths, MachineSignals, ::testing::Combine(::testing::ValuesIn(kPaths), ::testing::ValuesIn(kSignals)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + std::get<1>(p.param).name;
                         });

TEST(MachineSignals, PendingUntilActedOnAndNeverInsideTheHandler) {
  HandsOverWhileDrawing host(nullptr);
  pc::install_host(&host);
  pc::reset_machine();
  static bool pending_inside = true;
  static bool copy_due_inside = false;
  pc::set_break_handler([]() -> int16_t {
    // The handler's own waits must block as ever, not spin on its break.
    pending_inside = pc::signal_pending();
    copy_due_inside = pc::break_copy_due();
    return 1;  // go on
  });
  EXPECT_FALSE(pc::signal_pending());
  pc::take_break(true);
  pc::take_break();  // a second break does not take the copy back
  EXPECT_TRUE(pc::signal_pending());
  pc::service_signals();
  EXPECT_FALSE(pending_inside);
  EXPECT_TRUE(copy_due_inside);
  EXPECT_FALSE(pc::signal_pending());
  EXPECT_FALSE(pc::break_copy_due()) << "only while its handler runs";

  pc::take_break();
  pc::service_signals();
  EXPECT_FALSE(copy_due_inside) << "a break typed at the keyboard is due no copy";

  pc::take_hang_up(129);
  EXPECT_TRUE(pc::signal_pending());
  pc::install_host(nullptr);
}

// ---- the host's display lost, found in the main flow ------------------------

// Finds its display gone where the case says: in a draw, inside the break
// handler's end, or while an end is already under way (giving back).
class LosesItsDisplay final : public pc::Host {
 public:
  enum class Where { Draw, GiveBack };
  explicit LosesItsDisplay(Where where) : where_(where) {}
  bool pointing_device() override { return true; }
  void draw(const pc::Video&) override {
    happened.push_back("draw");
    if (where_ == Where::Draw) lose();
  }
  bool wait(int64_t) override {
    happened.push_back("wait");
    throw Blocked{};
  }
  void tone_on(unsigned) override {}
  void tone_off() override {}
  int64_t now_ms() override { return 0; }
  void give_back() override {
    happened.push_back("give back");
    if (where_ == Where::GiveBack) lose();
  }
  [[noreturn]] void end_process(int status) override { throw Ended{status}; }

 private:
  void lose() {
    if (std::exchange(lost_, true)) return;
    pc::hang_up_now(3);
  }
  Where where_;
  bool lost_ = false;
};

struct Loss {
  const char* name;
  LosesItsDisplay::Where where;
  std::function<void()> before;  // handed over before the idle
  int status;
  std::vector<std::string> want;
  friend void PrintTo(const Loss& l, std::ostream* os) { *os << l.name; }
};

const Loss kLosses[] = {
    {"InADraw", LosesItsDisplay::Where::Draw, [] {}, 3, {"draw", "hang-up hook", "give back"}},
    // A break's end already wrote what was due: that end is finished, the
    // hook not run a second time.
    {"WhileABreakEnds", LosesItsDisplay::Where::GiveBack, [] { pc::take_break(true); }, 0,
     {"break hook, copy due", "give back", "give back"}},
    {"WhileAHangUpEnds", LosesItsDisplay::Where::GiveBack, [] { pc::take_hang_up(129); }, 129,
     {"hang-up hook", "give back", "give back"}},
};

class DisplayLost : public ::testing::TestWithParam<Loss> {
 protected:
  void TearDown() override { pc::install_host(nullptr); }
};

TEST_P(DisplayLost, HangsUpAtOnceAndNeverTwice) {
  const Loss& loss = GetParam();
  LosesItsDisplay host(loss.where);
  pc::install_host(&host);
  pc::reset_machine();
  happened.clear();
  pc::set_hang_up_handler([] { happened.push_back("hang-up hook"); });
  pc::set_break_handler([]() -> int16_t {
    happened.push_back(pc::break_copy_due() ? "break hook, copy due" : "break hook");
    return 0;
  });
  loss.before();
  int status = -1;
  try {
    pc::idle();
  } catch (const Ended& e) {
    status = e.status;
  } catch (const Blocked&) {
  }
  EXPECT_EQ(status, loss.status);
  EXPECT_EQ(happened, loss.want);
}

// Inside the break handler (whose own queries run nothing pending) the
// loss still ends the run, with the copy.
TEST(DisplayLost, InsideTheBreakHandlerStillRunsTheHook) {
  LosesItsDisplay host(LosesItsDisplay::Where::Draw);
  pc::install_host(&host);
  pc::reset_machine();
  happened.clear();
  pc::set_hang_up_handler([] { happened.push_back("hang-up hook"); });
  pc::set_break_handler([]() -> int16_t {
    happened.push_back("break hook");
    pc::idle();  // a question's wait: the draw finds the display gone
    return 1;
  });
  pc::take_break();
  int status = -1;
  try {
    pc::service_signals();
  } catch (const Ended& e) {
    status = e.status;
  } catch (const Blocked&) {
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(happened, (std::vector<std::string>{"break hook", "draw", "hang-up hook", "give back"}));
  pc::install_host(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Where, DisplayLost, ::testing::ValuesIn(kLosses),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
