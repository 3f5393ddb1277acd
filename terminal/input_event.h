// What the input decoder makes of the terminal's bytes.
#pragma once
#include <cstdint>

namespace term {

enum class MouseButton : uint8_t { Left, Right, Middle, None, Wheel };

struct InputEvent {
  enum class Kind : uint8_t { Key, MousePress, MouseRelease, MouseMove };
  Kind kind = Kind::Key;
  uint16_t key = 0;     // BIOS key word (Key)
  uint8_t shift = 0;    // BIOS shift flags (Key)
  uint8_t paste = 0;    // paste marks (Key): pc::kPasted, pc::kPasteStart
  MouseButton button = MouseButton::None;  // mouse events
  int col = 0;          // 1-based terminal cell as reported (mouse events)
  int row = 0;
  // The unit row (0-7, eight to a cell) within the cell, where the host
  // knows the pixel; -1 where not.
  int unit_row = -1;
};

}  // namespace term
