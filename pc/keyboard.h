// The BIOS keyboard buffer: key words (scan code high, character low) each
// with the shift flags in force when it was typed, and whether it came from
// a paste.
#pragma once
#include <cstdint>

namespace pc {

constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;

// Paste marks, kept apart from the shift flags: every key of a paste is
// kPasted, and its first key kPasted | kPasteStart, so that two pastes back
// to back stay two.
constexpr uint8_t kPasted = 0x01;
constexpr uint8_t kPasteStart = 0x02;

// Large enough that a pasted screenful of text is never cut short.
constexpr int kKeyBufferSize = 16384;

void reset_keyboard();
// Host side: a key arrives. Returns false when the buffer is full (key lost).
bool store_key(uint16_t word, uint8_t shift, uint8_t paste = 0);
// Program side (no waiting, no break check; see pc/machine.h).
bool key_available();
uint8_t peek_shift();
uint8_t peek_paste();
uint16_t take_key();

}  // namespace pc
