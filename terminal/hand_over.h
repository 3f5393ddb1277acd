// Decoded input handed to the virtual PC: keys into the keyboard buffer,
// the pointer and the left and right buttons to the mouse driver.
#pragma once
#include "terminal/input_event.h"

namespace term {

enum class HandOver {
  Taken,         // pc has it
  Ignored,       // middle button and wheel: nothing moves
  KeyboardFull,  // the key found the buffer full and was not stored
};

HandOver hand_over(const InputEvent& event);

}  // namespace term
