/*
 * Walks the text one decoded character at a time, copying it whole or spelling out its bytes in
 * hex.
 */
#include "screen/escaped_text.h"

#include <cstdint>
#include <cstdio>

#include "vga/cp437_text.h"

namespace {

void escape_bytes(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    char hex[5];
    // Without the uint8_t step a signed char 0x9B would widen to 0xFFFFFF9B.
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(c)));
    out += hex;
  }
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t from = at;
    uint32_t cp = 0;
    bool ok = vga::next_utf8(text, at, cp);
    std::string_view piece = text.substr(from, at - from);
    // U+009B arrives as the bytes C2 9B and leaves as \xC2\x9B.
    if (!ok || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      escape_bytes(piece, out);
    } else {
      out += piece;
    }
  }
  return out;
}
