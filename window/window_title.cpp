/*
 * Builds the title by copying the file name one UTF-8 character at a time, so the result is valid
 * UTF-8 whatever bytes the name holds.
 */
#include "window/window_title.h"

#include <cstdint>
#include <cstring>

namespace window {
namespace {

// The length of the valid UTF-8 character at s (at most n bytes), 0 when
// none starts there.
size_t utf8_length(const unsigned char* s, size_t n) {
  unsigned lead = s[0];
  size_t len = lead < 0x80 ? 1 : (lead >= 0xC2 && lead <= 0xDF) ? 2 : (lead >= 0xE0 && lead <= 0xEF) ? 3
               : (lead >= 0xF0 && lead <= 0xF4)                 ? 4
                                                                : 0;
  if (len == 0 || len > n) return 0;
  // The shift leaves the lead byte's own bits: for C3 A9 the mask is 1F, giving 3, then 3 << 6 |
  // 29 = E9.
  uint32_t cp = len == 1 ? lead : lead & (0x7Fu >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (s[i] & 0x3Fu);
  }
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses what the lead byte alone lets through: overlong E0 80 80, surrogate ED A0 80,
  // out-of-range F4 90 80 80.
  if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return len;
}

}  // namespace

std::string window_title(const char* file_name, bool changed) {
  std::string title = "VELLUMIX";
  const char* mark = changed ? " *" : "";
  if (!file_name || !*file_name) return title + mark;
  title += " - ";
  const auto* s = reinterpret_cast<const unsigned char*>(file_name);
  size_t n = std::strlen(file_name);
  for (size_t i = 0; i < n;) {
    size_t len = utf8_length(s + i, n - i);
    bool control = len == 1 && (s[i] < 0x20 || s[i] == 0x7F);
    if (len == 0 || control) {
      title += '?';
      // A bad sequence costs one byte, so C3 41 gives ?A and keeps the A.
      i += len == 0 ? 1 : len;
    } else {
      title.append(file_name + i, len);
      i += len;
    }
  }
  return title + mark;
}

}  // namespace window
