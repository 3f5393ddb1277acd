// A 4000-byte screen as an XBin picture.
#pragma once
#include <cstdint>
#include <vector>

namespace endoom {

// 80x25, uncompressed, bit 7 of the attribute blinking (flag bit 3 clear),
// no palette and no font: the header and the 4000 bytes as they are.
std::vector<uint8_t> xbin_art(const uint8_t* screen);

}  // namespace endoom
