// What the in-process hosts share: virtual time (a pause advances the
// clock, never sleeps), the tones and draws a test looks at, the end of the
// program as an exception the run catches, and the driver calls recorded.
// A host on top of it says only how its input arrives.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/host.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"
#include "tests/support/file_bytes.h"

namespace support {

struct Tone {
  unsigned hz;  // 0: speaker off
  int64_t at_ms;
};

struct DriverCall {
  pc::MouseRegisters in, out;
};

// Thrown by end_process: the program ended with this status.
struct ProgramEnded {
  int status;
};
// Thrown by a blocking wait when no input is left.
struct InputExhausted {};

class TestHost : public pc::Host {
 public:
  bool device = true;  // a pointing device is there
  std::vector<Tone> tones;
  int64_t clock = 0;
  int draws = 0;
  bool gave_back = false;

  bool pointing_device() override { return device; }
  void draw(const pc::Video&) override;
  bool wait(int64_t deadline_ms) override;
  void tone_on(unsigned hz) override { tones.push_back({hz, clock}); }
  void tone_off() override { tones.push_back({0, clock}); }
  int64_t now_ms() override { return clock; }
  void give_back() override { gave_back = true; }
  [[noreturn]] void end_process(int status) override;

 protected:
  // Hands over the next group of input; false when none is left.
  virtual bool next_input() = 0;
  // At each draw: input that arrives while a frame is drawn.
  virtual void drawing() {}
};

// Every mouse driver call from now on appended to calls; nullptr stops.
void record_driver_calls(std::vector<DriverCall>* calls);

// Video memory, cells counted from 1 as the program counts them.
uint8_t char_at(int col, int row);
uint8_t attr_at(int col, int row);
// All 4000 bytes as they are, the pointer's mark included.
Bytes screen_bytes();
// Video memory as the document holds it: the pointer's mark taken out,
// whatever windows stand on it left in.
Bytes document();

}  // namespace support
