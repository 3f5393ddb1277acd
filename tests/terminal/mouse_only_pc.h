// The virtual PC with a mouse driver and nothing else behind it: what the
// hand-over tests start from, and the driver's own account of the pointer
// that they read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>

#include "pc/host.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"

namespace mouse_pc {

// Only driver function 0 asks the host anything here.
class MouseOnlyHost final : public pc::Host {
 public:
  bool pointing_device() override { return true; }
  void draw(const pc::Video&) override {}
  bool wait(int64_t) override { return false; }
  void tone_on(unsigned) override {}
  void tone_off() override {}
  int64_t now_ms() override { return 0; }
  void give_back() override {}
  [[noreturn]] void end_process(int) override { std::abort(); }
};

// Driver function 3: the buttons held and the pointer, in pixels.
struct Mouse {
  int held, x, y;
  bool operator==(const Mouse&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Mouse& m) {
  return os << "held " << m.held << " at " << m.x << "," << m.y;
}

inline Mouse mouse() {
  pc::MouseRegisters r{3, 0, 0, 0};
  pc::mouse_interrupt(r);
  return {r.bx, r.cx, r.dx};
}

// Driver function 5: the presses of the button since it was last asked.
inline int presses(int button) {
  pc::MouseRegisters r{5, static_cast<uint16_t>(button), 0, 0};
  pc::mouse_interrupt(r);
  return r.bx;
}

// A fresh machine on the host, its driver reset and saying it is there.
inline ::testing::AssertionResult start_machine(pc::Host& host) {
  pc::reset_machine();
  pc::install_host(&host);
  pc::MouseRegisters r{0, 0, 0, 0};
  pc::mouse_interrupt(r);
  if (r.ax != 0xFFFF) return ::testing::AssertionFailure() << "the driver's reset answered " << r.ax;
  return ::testing::AssertionSuccess();
}

}  // namespace mouse_pc
