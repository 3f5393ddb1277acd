/*
 * Turns character and attribute pairs into canvas cells in file order: at width 160, cell 161
 * lands on row 1, column 1.
 */
#include "art/binary_text_reader.h"

namespace art {

void read_binary_text(const uint8_t* data, size_t size, long long width, bool ice, Canvas& canvas) {
  for (size_t cell = 0; cell < size / 2; ++cell) {
    uint8_t attr = data[cell * 2 + 1];
    // Attribute 0x9E is background 9 with iCE, else background 1, blinking.
    Colours c{static_cast<uint8_t>(attr & 0x0F), static_cast<uint8_t>(ice ? attr >> 4 : (attr >> 4) & 0x07),
              !ice && (attr & 0x80)};
    long long at = static_cast<long long>(cell);
    canvas.put(at / width, at % width, data[cell * 2], c);
  }
}

}  // namespace art
