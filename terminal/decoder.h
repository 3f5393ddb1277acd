// The input decoder: a pure state machine from terminal bytes to key words
// and mouse events. It never reads a descriptor and never looks at a clock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "terminal/input_event.h"

namespace term {

class Decoder {
 public:
  // Push bytes read from the terminal.
  void push(const uint8_t* bytes, size_t count);
  // Take the next complete event; false when none is complete yet.
  bool next(InputEvent& event);
  // True while a partial sequence (a lone ESC, half a UTF-8 character, an
  // unfinished CSI) is held back waiting for more bytes.
  bool holding() const;
  // The escape timer ran out: decide on what is held (a lone ESC is Esc).
  void flush();

 private:
  static constexpr size_t kCapacity = 8192;
  uint8_t buf_[kCapacity];
  size_t start_ = 0, end_ = 0;
  bool flushing_ = false;
  bool in_paste_ = false;
  bool last_was_cr_ = false;
  void compact();
};

}  // namespace term
