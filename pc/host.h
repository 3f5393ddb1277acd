// The one boundary between the virtual PC and whatever drives it: the real
// terminal or the scripted host of the tests.
#pragma once
#include <cstdint>

#include "pc/status_row.h"

namespace pc {

struct Video;

class Host {
 public:
  virtual ~Host() = default;
  // Driver function 0 asks this: is there a pointing device at all?
  virtual bool pointing_device() = 0;
  // Without one: a line that tells the user why, or nullptr.
  virtual const char* no_pointing_device_reason() { return nullptr; }
  // Show video memory and the hardware cursor.
  virtual void draw(const Video& video) = 0;
  // Whether the host gives the pointer's place within a cell (the unit row
  // of the mouse driver's eight to a cell): half-block mode then knows the
  // upper from the lower dot.
  virtual bool fine_pointer() { return false; }
  // A mode that reads the place within the cell says so on entering it and
  // on leaving it; a host that must ask for that place (a terminal's pixel
  // reports) asks only meanwhile.
  virtual void want_fine_pointer(bool on) { (void)on; }
  // Whether the host shows the program's state (a status row, a title).
  virtual bool wants_status() { return false; }
  // The status row as the next draw is to show it, told just before that
  // draw when the host wants it.
  virtual void show_status(const StatusState& state) { (void)state; }
  // Block until input has been handed to pc (through the take_* calls of
  // pc/machine.h) or until the clock reaches deadline_ms; a negative deadline
  // waits for input only. Returns whether any input was handed over.
  virtual bool wait(int64_t deadline_ms) = 0;
  virtual void tone_on(unsigned hz) = 0;
  virtual void tone_off() = 0;
  virtual int64_t now_ms() = 0;
  // Give the terminal back to the user (idempotent).
  virtual void give_back() = 0;
  // Leave the process with this status; never returns.
  [[noreturn]] virtual void end_process(int status) = 0;
};

}  // namespace pc
