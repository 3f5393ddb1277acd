// Whole strings between the PC's character set and UTF-8, the encoding of
// the terminal and of file names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vga {

// One code point of UTF-8 from text[at]; at moves past it. False (at moves
// by one byte) for a byte that does not start a well-formed, shortest-form
// sequence of a code point outside the surrogates.
bool next_utf8(std::string_view text, size_t& at, uint32_t& code_point);

// Each byte as the UTF-8 of its CP437 glyph (bytes below 32 as themselves:
// callers refuse those before).
std::string cp437_to_utf8(std::string_view cp437);
// Each code point as its CP437 byte; missing for what CP437 lacks, for
// control characters and for bytes that are not UTF-8.
std::string utf8_to_cp437(std::string_view utf8, char missing = '?');

}  // namespace vga
