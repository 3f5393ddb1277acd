#include "console/console.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace {

int held_back = -1;      // from unread_char
int second_half = -1;    // scan code of an extended key whose 0 was read

}  // namespace

void reset_keyboard_input() {
  held_back = -1;
  second_half = -1;
}

int key_waiting() { return pc::key_available() ? 1 : 0; }

uint16_t read_key() { return pc::take_key(); }

int shift_state() { return pc::peek_shift(); }

int read_char() {
  if (held_back >= 0) {
    int ch = held_back;
    held_back = -1;
    return ch;
  }
  if (second_half >= 0) {
    int ch = second_half;
    second_half = -1;
    return ch;
  }
  uint16_t word = pc::take_key();
  int ch = word & 0xFF;
  if (ch == 0) second_half = word >> 8;
  return ch;
}

int unread_char(int ch) {
  if (held_back >= 0) return -1;
  held_back = ch & 0xFF;
  return held_back;
}
