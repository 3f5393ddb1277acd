// The hand-over both hosts use: how many passes of the program a run of
// input takes, and what becomes of a key that finds the keyboard full.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "pc/keyboard.h"
#include "terminal/hand_over_pass.h"
#include "tests/terminal/input_events.h"
#include "tests/terminal/mouse_only_pc.h"

namespace {

using term::InputEvent;
using term::MouseButton;
using term::Pass;
using Kind = InputEvent::Kind;

// Runs the hand-over against scripted input and checks what each run returns, how many events it
// leaves in the source and whether it still holds a key. Events wait in a Queue until the pass
// takes them, and what it hands on is read back through the keyboard buffer and the mouse driver.
// The machine is shared state, so it must be started afresh before events are handed over.
class Queue final : public term::InputSource {
 public:
  explicit Queue(std::vector<InputEvent> events) : events_(events.begin(), events.end()) {}
  bool next(InputEvent& event) override {
    // With nothing left, the caller's event is not touched.
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
  }
  bool pending() const override { return !events_.empty(); }
  size_t left() const { return events_.size(); }

 private:
  std::deque<InputEvent> events_;
};

// The keyboard buffer emptied, word by word.
std::vector<uint16_t> keys_taken() {
  // Taking empties the buffer, so a second call gives just the keys stored since the first.
  std::vector<uint16_t> words;
  while (pc::key_available()) words.push_back(pc::take_key());
  return words;
}

class HandOverPass : public ::testing::Test {
 protected:
  // A fatal failure here makes the test body be skipped. The machine is given the address of
  // host_, which as a member lasts as long as the body.
  void SetUp() override { ASSERT_TRUE(mouse_pc::start_machine(host_)); }
  mouse_pc::MouseOnlyHost host_;
};

TEST_F(HandOverPass, KeysGoTogetherAndEachMouseEventHasAPassOfItsOwn) {
  const InputEvent a = events::key(0x1E61), b = events::key(0x3062);
  const InputEvent move = events::mouse(Kind::MouseMove, MouseButton::None, 5, 3);
  const InputEvent press = events::mouse(Kind::MousePress, MouseButton::Left, 5, 3);
  const InputEvent middle = events::mouse(Kind::MousePress, MouseButton::Middle, 9, 9);
  const struct {
    const char* what;
    std::vector<InputEvent> events;
    std::vector<Pass> passes;  // one run of the hand-over each, until none is left
    // Read with the same index as passes, so both lists need the same length: {2, 0} means two
    // events remain after the first run and none after the second.
    std::vector<size_t> left;  // events still in the source after each
  } cases[] = {
      {"nothing", {}, {Pass::Nothing}, {0}},
      {"keys alone", {a, b, a}, {Pass::Handed}, {0}},
      {"keys, then a move", {a, b, move}, {Pass::Stop}, {0}},
      {"a move alone: the wait ends with it", {move}, {Pass::Stop}, {0}},
      {"a move, then keys", {move, a, b}, {Pass::Stop, Pass::Handed}, {2, 0}},
      {"a move and a press", {move, press}, {Pass::Stop, Pass::Stop}, {1, 0}},
      {"a key, a press, a key", {a, press, b}, {Pass::Stop, Pass::Handed}, {1, 0}},
      {"the middle button alone", {middle}, {Pass::Nothing}, {0}},
      {"the middle button moves nothing and waits for no pass", {middle, a}, {Pass::Handed}, {0}},
  };
  for (const auto& c : cases) {
    // The keys handed over by the previous case are not taken out here, so the machine is started
    // again.
    ASSERT_TRUE(mouse_pc::start_machine(host_));
    Queue queue(c.events);
    term::HandOverPass pass;
    for (size_t i = 0; i < c.passes.size(); ++i) {
      EXPECT_EQ(pass.run(queue), c.passes[i]) << c.what << ", run " << i;
      EXPECT_EQ(queue.left(), c.left[i]) << c.what << ", run " << i;
    }
    EXPECT_FALSE(pass.holding()) << c.what;
  }
}

TEST_F(HandOverPass, AKeyThatFindsTheBufferFullWaitsWhenInputWentBeforeIt) {
  std::vector<InputEvent> events;
  // One key more than the buffer takes, numbered upwards so that lost or reordered keys would
  // show.
  for (int i = 0; i < pc::kKeyBufferSize + 1; ++i) events.push_back(events::key(static_cast<uint16_t>(0x1E00 + i)));
  events.push_back(events::key(0x3062));
  Queue queue(events);
  term::HandOverPass pass;
  EXPECT_EQ(pass.run(queue), Pass::Stop);
  EXPECT_TRUE(pass.holding());
  // The held key has already left the queue; what remains is 0x3062.
  EXPECT_EQ(queue.left(), 1u);
  std::vector<uint16_t> first = keys_taken();
  ASSERT_EQ(first.size(), static_cast<size_t>(pc::kKeyBufferSize));
  EXPECT_EQ(first.back(), 0x1E00 + pc::kKeyBufferSize - 1);
  // The held key comes first on the next wait, then the rest.
  EXPECT_EQ(pass.run(queue), Pass::Handed);
  EXPECT_FALSE(pass.holding());
  EXPECT_EQ(keys_taken(), (std::vector<uint16_t>{static_cast<uint16_t>(0x1E00 + pc::kKeyBufferSize), 0x3062}));
}

TEST_F(HandOverPass, AKeyThatFindsTheBufferFullWithNothingBeforeItIsLost) {
  for (int i = 0; i < pc::kKeyBufferSize; ++i) ASSERT_TRUE(pc::store_key(0x1E61, 0));
  const InputEvent press = events::mouse(Kind::MousePress, MouseButton::Left, 2, 2);
  Queue queue({events::key(0x3062), events::key(0x3063), press});
  term::HandOverPass pass;
  // The program waiting for the mouse still sees the press, at once.
  EXPECT_EQ(pass.run(queue), Pass::Stop);
  EXPECT_FALSE(pass.holding());
  // Both keys were taken and dropped on the way to the press, in a single run.
  EXPECT_EQ(queue.left(), 0u);
  EXPECT_EQ(mouse_pc::mouse().held, 1);
  std::vector<uint16_t> taken = keys_taken();
  // The buffer still has its first words: neither lost key replaced one.
  EXPECT_EQ(taken, std::vector<uint16_t>(pc::kKeyBufferSize, 0x1E61));
}

}  // namespace
