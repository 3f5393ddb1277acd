// A bare host for testing one layer at a time: no program runs, the test
// calls the layer and looks at video memory, the driver calls and the tones.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "app/program.h"
#include "mouse/mouse.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"

namespace layer {

struct InputExhausted {};
struct ProcessEnded {
  int status;
};

struct Tone {
  unsigned hz;  // 0: speaker off
  int64_t at_ms;
};

class LayerHost final : public pc::Host {
 public:
  bool device = true;
  // Each blocking wait runs the next group; none left ends the test's run.
  std::deque<std::function<void()>> inputs;
  std::vector<Tone> tones;
  int64_t clock = 0;
  int draws = 0;

  bool pointing_device() override { return device; }
  void draw(const pc::Video&) override { ++draws; }
  bool wait(int64_t deadline_ms) override {
    if (deadline_ms >= 0) {
      if (clock < deadline_ms) clock = deadline_ms;
      return false;
    }
    if (inputs.empty()) throw InputExhausted{};
    std::function<void()> next = std::move(inputs.front());
    inputs.pop_front();
    next();
    return true;
  }
  void tone_on(unsigned hz) override { tones.push_back({hz, clock}); }
  void tone_off() override { tones.push_back({0, clock}); }
  int64_t now_ms() override { return clock; }
  void give_back() override {}
  [[noreturn]] void end_process(int status) override { throw ProcessEnded{status}; }
};

struct Call {
  pc::MouseRegisters in, out;
};

inline std::vector<Call>* recorded_calls = nullptr;

inline void record_call(const pc::MouseRegisters& before, const pc::MouseRegisters& after) {
  if (recorded_calls) recorded_calls->push_back({before, after});
}

class LayerTest : public ::testing::Test {
 protected:
  LayerHost host;
  std::vector<Call> calls;

  void SetUp() override {
    pc::install_host(&host);
    fresh();
  }
  // Fresh global state, for each case of a table as for each test.
  void fresh() {
    reset_editor_state();
    calls.clear();
    host.device = true;
    host.inputs.clear();
    host.tones.clear();
    recorded_calls = &calls;
    pc::observe_driver(record_call);
  }
  void TearDown() override {
    pc::observe_driver(nullptr);
    recorded_calls = nullptr;
    pc::install_host(nullptr);
  }

  // The driver answered and the pointer is hidden, as after start-up's
  // first steps; no call recorded so far.
  void boot_mouse() {
    ASSERT_EQ(mouse_reset(), 1);
    mouse_hide();
    calls.clear();
  }

  static uint8_t ch_at(int col, int row) { return pc::video.bytes[((row - 1) * 80 + col - 1) * 2]; }
  static uint8_t attr_at(int col, int row) { return pc::video.bytes[((row - 1) * 80 + col - 1) * 2 + 1]; }
  static void poke(int col, int row, uint8_t ch, uint8_t attr) {
    pc::video.bytes[((row - 1) * 80 + col - 1) * 2] = ch;
    pc::video.bytes[((row - 1) * 80 + col - 1) * 2 + 1] = attr;
  }
  static std::vector<uint8_t> video_bytes() {
    return std::vector<uint8_t>(pc::video.bytes, pc::video.bytes + pc::kVideoBytes);
  }
  // Every cell different, so a misplaced copy or write shows.
  static void fill_pattern(int seed = 0) {
    for (int i = 0; i < pc::kVideoBytes; ++i) pc::video.bytes[i] = static_cast<uint8_t>((i * 13 + seed * 7 + i / 160) & 0xFF);
  }
  static std::vector<uint8_t> pattern_bytes(int seed) {
    std::vector<uint8_t> b(pc::kVideoBytes);
    for (int i = 0; i < pc::kVideoBytes; ++i) b[i] = static_cast<uint8_t>((i * 31 + seed) & 0xFF);
    return b;
  }
};

}  // namespace layer
