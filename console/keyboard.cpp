#include "console/console.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace {

int held_back = -1;      // from unread_char
int held_back_paste = 0;
int second_half = -1;    // scan code of an extended key whose 0 was read
int second_half_paste = 0;
int last_char_paste = 0;  // of what read_char returned last
bool dropping_paste = false;

// The rest of a paste that counted as one key goes as it reaches the head
// of the buffer, up to the next typed key or the start of the next paste.
void drop_pasted_keys() {
  while (dropping_paste && pc::key_available()) {
    if (pc::peek_paste() != pc::kPasted) {
      dropping_paste = false;
      return;
    }
    pc::take_key();
  }
}

// Blocks until a key word that is not being dropped waits.
void wait_for_key_word() {
  for (;;) {
    drop_pasted_keys();
    if (pc::key_available()) return;
    pc::wait_for_key();
  }
}

}  // namespace

void reset_keyboard_input() {
  held_back = -1;
  held_back_paste = 0;
  second_half = -1;
  second_half_paste = 0;
  last_char_paste = 0;
  dropping_paste = false;
}

int key_waiting() {
  drop_pasted_keys();
  return pc::key_available() ? 1 : 0;
}

uint16_t read_key() {
  wait_for_key_word();
  return pc::take_key();
}

int shift_state() {
  drop_pasted_keys();
  return pc::peek_shift();
}

int paste_state() {
  drop_pasted_keys();
  return pc::peek_paste();
}

int char_paste_state() { return last_char_paste; }

void drop_rest_of_paste() {
  dropping_paste = true;
  drop_pasted_keys();
}

int read_char() {
  if (held_back >= 0) {
    int ch = held_back;
    held_back = -1;
    last_char_paste = held_back_paste;
    return ch;
  }
  if (second_half >= 0) {
    int ch = second_half;
    second_half = -1;
    last_char_paste = second_half_paste;
    return ch;
  }
  wait_for_key_word();
  last_char_paste = pc::peek_paste();
  uint16_t word = pc::take_key();
  int ch = word & 0xFF;
  if (ch == 0) {
    second_half = word >> 8;
    second_half_paste = last_char_paste;
  }
  return ch;
}

int unread_char(int ch) {
  if (held_back >= 0) return -1;
  held_back = ch & 0xFF;
  held_back_paste = last_char_paste;
  return held_back;
}
