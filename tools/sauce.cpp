#include "tools/sauce.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace endoom {
namespace {

// Text fields are padded with spaces, the font name with zeros.
size_t put_text(std::array<uint8_t, kSauceBytes>& r, size_t at, const std::string& text, size_t length,
                uint8_t pad = ' ') {
  for (size_t i = 0; i < length; ++i) r[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : pad;
  return at + length;
}

size_t put_le(std::array<uint8_t, kSauceBytes>& r, size_t at, uint32_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) r[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return at + bytes;
}

constexpr uint8_t kCharacter = 1, kAnsi = 1, kXBin = 6;
// TFlags: bit 0 clear (bit 7 of the attribute blinks), letter spacing 10b
// (9 pixels), aspect ratio 01b (legacy: stretched as on a CRT).
constexpr uint8_t kFlags = 0x04 | 0x08;

}  // namespace

std::array<uint8_t, kSauceBytes> sauce_record(const SauceInfo& info) {
  std::array<uint8_t, kSauceBytes> r{};
  size_t at = put_text(r, 0, "SAUCE00", 7);
  at = put_text(r, at, info.title, kSauceTitle);
  at = put_text(r, at, info.author, kSauceAuthor);
  at = put_text(r, at, info.group, kSauceGroup);
  at = put_text(r, at, info.date, 8);
  at = put_le(r, at, info.file_size, 4);
  if (info.kind == SauceKind::XBin) {
    r[at] = kXBin;  // FileType, TInfo1-4, comments, TFlags and TInfoS stay 0
    return r;
  }
  r[at++] = kCharacter;
  r[at++] = kAnsi;
  at = put_le(r, at, 80, 2);  // TInfo1: columns
  at = put_le(r, at, 25, 2);  // TInfo2: lines
  at = put_le(r, at, 0, 2);   // TInfo3
  at = put_le(r, at, 0, 2);   // TInfo4
  r[at++] = 0;                // no comment block
  r[at++] = kFlags;
  put_text(r, at, "IBM VGA", 22, 0);
  return r;
}

std::string sauce_date(const char* source_date_epoch, std::time_t now) {
  bool fixed = false;
  if (source_date_epoch && *source_date_epoch) {
    char* end = nullptr;
    errno = 0;
    long long seconds = std::strtoll(source_date_epoch, &end, 10);
    if (errno == 0 && *end == '\0' && seconds >= 0) {
      now = static_cast<std::time_t>(seconds);
      fixed = true;
    }
  }
  std::tm parts{};
  if (!(fixed ? gmtime_r(&now, &parts) : localtime_r(&now, &parts))) return "00000000";
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d", (parts.tm_year + 1900) % 10000, parts.tm_mon + 1, parts.tm_mday);
  return text;
}

std::string sauce_field_problem(const std::string& text, size_t length) {
  if (text.size() > length) return "is longer than " + std::to_string(length) + " characters";
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return "may hold printable ASCII characters only";
  }
  return "";
}

}  // namespace endoom
