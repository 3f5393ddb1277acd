// Small WAD files made in memory, as most tools write them: the header,
// the lumps' data in order, the directory at the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace support {

struct TestLump {
  std::string name;  // up to 8 characters
  Bytes data;
};

// kind: "IWAD" or "PWAD".
Bytes build_wad(const char* kind, const std::vector<TestLump>& lumps);
// A little-endian 32-bit number at `at`, for damaging or adjusting a WAD.
void put_le32(Bytes& b, size_t at, int64_t value);
// 4000 bytes in which every cell differs from its neighbours: a screen lump
// that can't be mistaken for another.
Bytes screen(uint8_t seed);

}  // namespace support
