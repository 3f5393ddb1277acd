// Code page 437: the glyph of every character byte, and back.
#pragma once
#include <cstdint>

namespace vga {

// Unicode code point shown for a character byte: 0 as a blank, 1-31 and 127
// as the CP437 pictures, 255 as U+00A0. Never a control character.
uint32_t cp437_to_unicode(uint8_t ch);
// Writes the UTF-8 form of that glyph; returns its length (1-3).
int cp437_utf8(uint8_t ch, char out[4]);
// The character byte for a typed Unicode character, or -1 when CP437 has none.
int unicode_to_cp437(uint32_t code_point);

}  // namespace vga
