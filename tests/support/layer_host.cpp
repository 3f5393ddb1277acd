/*
 * Gives each layer test an installed host and global state put back to a known start. SetUp
 * installs the host before the reset, and TearDown detaches the call recorder and the host, both
 * of which point into the fixture. Blocking waits are fed from a queue of input groups.
 */
#include "tests/support/layer_host.h"

#include <cstring>

namespace layer {

bool LayerHost::next_input() {
  if (inputs.empty()) return false;
  std::function<void()> next = std::move(inputs.front());
  // Off the queue before it runs, so a group that waits again gets the next one, not itself.
  inputs.pop_front();
  next();
  return true;
}

void LayerTest::SetUp() {
  pc::install_host(&host);
  fresh();
}

void LayerTest::fresh() {
  reset_editor_state();
  calls.clear();
  host.device = true;
  host.inputs.clear();
  host.tones.clear();
  support::record_driver_calls(&calls);
}

void LayerTest::TearDown() {
  support::record_driver_calls(nullptr);
  pc::install_host(nullptr);
}

void LayerTest::boot_mouse() {
  ASSERT_EQ(mouse_reset(), 1);
  mouse_hide();
  calls.clear();
}

void LayerTest::poke(int col, int row, uint8_t ch, uint8_t attr) {
  // Columns and rows count from 1: column 3, row 2 gives (80 + 2) * 2, byte 164.
  int at = ((row - 1) * 80 + col - 1) * 2;
  pc::video.bytes[at] = ch;
  pc::video.bytes[at + 1] = attr;
}

void LayerTest::fill_pattern(int seed) {
  for (int i = 0; i < pc::kVideoBytes; ++i)
    pc::video.bytes[i] = static_cast<uint8_t>((i * 13 + seed * 7 + i / 160) & 0xFF);
}

std::vector<uint8_t> LayerTest::pattern_bytes(int seed) {
  std::vector<uint8_t> b(pc::kVideoBytes);
  for (int i = 0; i < pc::kVideoBytes; ++i) b[i] = static_cast<uint8_t>((i * 31 + seed) & 0xFF);
  return b;
}

void LayerTest::show(const std::vector<uint8_t>& image) {
  mouse_hide();
  std::memcpy(pc::video.bytes, image.data(), image.size());
  mouse_show();
}

}  // namespace layer
