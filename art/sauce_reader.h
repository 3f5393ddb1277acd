// The SAUCE record at the end of an art file, as a reader finds it: what
// the art is, how wide it is, and where the art itself ends.
#pragma once
#include <cstddef>
#include <cstdint>

namespace art {

constexpr size_t kSauceSize = 128;

// SAUCE DataType values that hold text.
constexpr uint8_t kSauceNone = 0, kSauceCharacter = 1, kSauceBinaryText = 5, kSauceXBin = 6;

struct Sauce {
  uint8_t data_type = 0, file_type = 0;
  uint16_t tinfo1 = 0, tinfo2 = 0, tinfo3 = 0, tinfo4 = 0;
  uint8_t comments = 0;  // 64-byte lines in the block before the record
  uint8_t flags = 0;     // TFlags; bit 0: iCE (bit 7 of an attribute is a bright background)
  size_t art_size = 0;   // the bytes before the comment block and the record
};

// TFlags bit 0.
constexpr uint8_t kSauceIce = 0x01;

// The 128 bytes are a SAUCE record: they start with "SAUCE00".
bool is_sauce_record(const uint8_t* record, size_t size);

// The record in the file's last 128 bytes; false when it has none.
bool find_sauce(const uint8_t* file, size_t size, Sauce& sauce);

}  // namespace art
