// Screens the tests put into files and compare with: one of every value,
// and a blank one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tests/support/file_bytes.h"

namespace support {

// Every character value and every attribute value, blink bits included.
inline Bytes all_values_screen() {
  Bytes b(4000);
  for (size_t cell = 0; cell < 2000; ++cell) {
    b[cell * 2] = static_cast<uint8_t>(cell);
    b[cell * 2 + 1] = static_cast<uint8_t>(cell * 7 + 3);
  }
  return b;
}

// Blanks in attribute 7, as a cleared screen holds, or in another.
inline Bytes blank_screen(uint8_t attr = 7) {
  Bytes s(4000);
  for (size_t i = 0; i < s.size(); i += 2) {
    s[i] = ' ';
    s[i + 1] = attr;
  }
  return s;
}

}  // namespace support
