// The BIOS keyboard buffer: key words (scan code high, character low) each
// with the shift flags in force when it was typed.
#pragma once
#include <cstdint>

namespace pc {

constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;

// Large enough that a pasted screenful of text is never cut short.
constexpr int kKeyBufferSize = 16384;

void reset_keyboard();
// Host side: a key arrives. Returns false when the buffer is full (key lost).
bool store_key(uint16_t word, uint8_t shift);
// Program side (no waiting, no break check; see pc/machine.h).
bool key_available();
uint16_t peek_key();
uint8_t peek_shift();
uint16_t take_key();

}  // namespace pc
