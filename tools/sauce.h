// The SAUCE record that ends an ANSI art file: what it is, who made it,
// and how a viewer should lay it out.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <string>

namespace endoom {

constexpr size_t kSauceBytes = 128;
constexpr size_t kSauceTitle = 35, kSauceAuthor = 20, kSauceGroup = 20;

enum class SauceKind : uint8_t { Ansi, XBin };

struct SauceInfo {
  std::string title, author, group;  // printable ASCII, at most the field's length
  std::string date;                  // CCYYMMDD
  uint32_t file_size = 0;            // the art's bytes, without the EOF byte and the record
  SauceKind kind = SauceKind::Ansi;
};

// Ansi: an 80x25 ANSi (DataType 1 Character, FileType 1 ANSi) with
// blinking rather than bright backgrounds, 9-pixel letters on the legacy
// aspect ratio as the VGA text mode shows them, in the "IBM VGA" font.
// XBin: DataType 6, every other field 0, as XBin's own header says it all.
std::array<uint8_t, kSauceBytes> sauce_record(const SauceInfo& info);

// CCYYMMDD of the moment: SOURCE_DATE_EPOCH (seconds, UTC) when it is a
// number, so that a build can make the same file twice; otherwise today
// in local time.
std::string sauce_date(const char* source_date_epoch, std::time_t now);

// Empty when the text fits a field of that length, else what is wrong.
std::string sauce_field_problem(const std::string& text, size_t length);

}  // namespace endoom
