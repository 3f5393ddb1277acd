/*
 * Converts whole strings between CP437 bytes and UTF-8; next_utf8 moves `at` forward on success
 * and on failure alike, so the loop in utf8_to_cp437 ends on any input.
 */
#include "vga/cp437_text.h"

#include "vga/cp437.h"

namespace vga {

bool next_utf8(std::string_view text, size_t& at, uint32_t& code_point) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(at);
  // Length 0 marks bytes that can't lead: 0x80-0xBF continue a sequence, 0xC0 and 0xC1 start only
  // overlong forms, 0xF5 and up pass 0x10FFFF.
  int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
               : lead >= 0xF0 && lead < 0xF5                  ? 4
                                                              : 0;
  if (length == 0 || at + static_cast<size_t>(length) > text.size()) {
    ++at;
    return false;
  }
  // The shift leaves the lead's payload bits. For E2 82 AC the mask is 0x0F: 2, then 0x82, then
  // 0x20AC.
  uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    uint8_t next = byte(at + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return false;
    }
    cp = cp << 6 | (next & 0x3F);
  }
  static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
    ++at;
    return false;
  }
  at += static_cast<size_t>(length);
  code_point = cp;
  return true;
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    uint8_t ch = static_cast<uint8_t>(c);
    if (ch < 0x20) {
      out += c;
      continue;
    }
    char glyph[4];
    out.append(glyph, static_cast<size_t>(cp437_utf8(ch, glyph)));
  }
  return out;
}

std::string utf8_to_cp437(std::string_view utf8, char missing) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    uint32_t cp = 0;
    int ch = next_utf8(utf8, at, cp) ? unicode_to_cp437(cp) : -1;
    // A result of 0 is replaced just as -1 is.
    out += ch > 0 ? static_cast<char>(ch) : missing;
  }
  return out;
}

}  // namespace vga
