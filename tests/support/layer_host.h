// A bare host for testing one layer at a time: no program runs, the test
// calls the layer and looks at video memory, the driver calls and the tones.
// The fixture on it gives every test fresh global state.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "app/program.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"
#include "tests/support/test_host.h"

namespace layer {

using InputExhausted = support::InputExhausted;
using ProcessEnded = support::ProgramEnded;
using Tone = support::Tone;
using Call = support::DriverCall;

class LayerHost final : public support::TestHost {
 public:
  // Each blocking wait runs the next group; none left ends the test's run.
  std::deque<std::function<void()>> inputs;

 private:
  bool next_input() override;
};

class LayerTest : public ::testing::Test {
 protected:
  LayerHost host;
  std::vector<Call> calls;

  void SetUp() override;
  // Fresh global state, for each case of a table as for each test.
  void fresh();
  void TearDown() override;

  // The driver answered and the pointer is hidden, as after start-up's
  // first steps; no call recorded so far.
  void boot_mouse();

  static uint8_t ch_at(int col, int row) { return support::char_at(col, row); }
  static uint8_t attr_at(int col, int row) { return support::attr_at(col, row); }
  static void poke(int col, int row, uint8_t ch, uint8_t attr);
  static std::vector<uint8_t> video_bytes() { return support::screen_bytes(); }
  // Every cell different, so a misplaced copy or write shows.
  static void fill_pattern(int seed = 0);
  static std::vector<uint8_t> pattern_bytes(int seed);
  // Video memory as the document, the pointer taken off.
  static std::vector<uint8_t> document() { return support::document(); }
  // The image put in video memory with the pointer hidden meanwhile, as a
  // load puts it.
  static void show(const std::vector<uint8_t>& image);
};

}  // namespace layer
