/*
 * Implements the host behaviour that scripted runs share: waits move a virtual clock or pull in
 * input, and endings become exceptions. A derived host supplies the input through next_input() and
 * drawing().
 */
#include "tests/support/test_host.h"

namespace support {
namespace {

std::vector<DriverCall>* recording = nullptr;

void record_call(const pc::MouseRegisters& before, const pc::MouseRegisters& after) {
  if (recording) recording->push_back({before, after});
}

}  // namespace

void TestHost::draw(const pc::Video&) {
  ++draws;
  drawing();
}

bool TestHost::wait(int64_t deadline_ms) {
  // A deadline of 0 or more is a timed pause, which never moves the clock backwards and takes no
  // input. A negative one blocks for input.
  if (deadline_ms >= 0) {
    if (clock < deadline_ms) clock = deadline_ms;
    return false;
  }
  if (!next_input()) throw InputExhausted{};
  return true;
}

void TestHost::end_process(int status) { throw ProgramEnded{status}; }

void record_driver_calls(std::vector<DriverCall>* calls) {
  recording = calls;
  pc::observe_driver(calls ? record_call : nullptr);
}

// Each cell is a character byte followed by its attribute. Column 1 of row 2 is at (80 + 0) * 2 =
// 160.
uint8_t char_at(int col, int row) { return pc::video.bytes[((row - 1) * 80 + col - 1) * 2]; }
uint8_t attr_at(int col, int row) { return pc::video.bytes[((row - 1) * 80 + col - 1) * 2 + 1]; }

Bytes screen_bytes() { return Bytes(pc::video.bytes, pc::video.bytes + pc::kVideoBytes); }

Bytes document() {
  Bytes out(pc::kVideoBytes);
  pc::copy_video_without_pointer(out.data());
  return out;
}

}  // namespace support
