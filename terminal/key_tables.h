// What the keys mean: BIOS key words for typed characters, control bytes and
// the keys that terminals send as sequences, and which key each sequence
// names. The decoder only parses; every key word comes from here.
#pragma once
#include <cstdint>

namespace term::keys {

// A key word with the shift flags (pc/keyboard.h) it is typed with.
struct Stroke {
  uint16_t word = 0;
  uint8_t shift = 0;
  bool known() const { return word != 0; }
};

// Keys that have a word of their own in each of the normal, Shift, Ctrl and
// Alt columns.
enum class Key : uint8_t {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del,
  Tab, Enter, Backspace, Esc,
};

// The word of a key held with modifiers (BIOS flags). Alt wins over Ctrl,
// Ctrl over Shift, as the BIOS picks; the flags are all kept.
Stroke key_stroke(Key key, uint8_t mods);

// A printable ASCII character (0x20-0x7E) typed on a US keyboard; unknown
// (word 0) for anything else.
Stroke typed(uint8_t ch);
// The same key with Alt held (the terminal sends ESC before it).
Stroke alt_typed(uint8_t ch);
// A control byte (0x00-0x1F or DEL) typed outside a paste. ESC is Esc here;
// the decoder decides when a byte 0x1B is one.
Stroke control(uint8_t byte);

// Which key a sequence names, with the modifiers its form implies.
struct Named {
  Key key;
  uint8_t mods;
};
// CSI code ~ (VT220, xterm, Linux console, rxvt).
bool tilde_key(int code, Named& out);
// CSI final, bare or as CSI 1;m final.
bool csi_final_key(uint8_t final_byte, Named& out);
// SS3 final (ESC O final).
bool ss3_final_key(uint8_t final_byte, Named& out);
// Linux console F1-F5: CSI [ final.
bool linux_key(uint8_t final_byte, Named& out);
// rxvt's ends of CSI code: '$' Shift, '^' Ctrl, '@' Ctrl and Shift.
bool rxvt_suffix(uint8_t final_byte, uint8_t& mods);
// xterm's modifier parameter (1 + bits Shift 1, Alt 2, Ctrl 4) as BIOS
// flags; false for a value that is not one.
bool xterm_modifiers(int param, uint8_t& mods);

}  // namespace term::keys
