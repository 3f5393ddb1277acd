#include "tools/xbin_output.h"

#include <cstring>

namespace endoom {

std::vector<uint8_t> xbin_art(const uint8_t* screen) {
  // "XBIN", Ctrl-Z, width and height (little-endian), the font's height
  // (the VGA's 16, though no font is held), flags.
  constexpr uint8_t kHeader[] = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0};
  std::vector<uint8_t> out(sizeof kHeader + 4000);
  std::memcpy(out.data(), kHeader, sizeof kHeader);
  std::memcpy(out.data() + sizeof kHeader, screen, 4000);
  return out;
}

}  // namespace endoom
