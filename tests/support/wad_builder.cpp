/*
 * Builds a WAD image in one growing buffer: a 12-byte header, the lump data, then a directory of
 * 16-byte entries. The header's count and directory offset are filled in last, once the layout is
 * known.
 */
#include "tests/support/wad_builder.h"

#include <algorithm>
#include <cstring>

namespace support {

void put_le32(Bytes& b, size_t at, int64_t value) {
  uint32_t u = static_cast<uint32_t>(value);
  // Lowest byte first: 0x0102 is stored as 02 01 00 00. The four bytes must already exist in b.
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

Bytes build_wad(const char* kind, const std::vector<TestLump>& lumps) {
  Bytes out(12);
  std::memcpy(out.data(), kind, 4);
  std::vector<size_t> at;
  for (const TestLump& l : lumps) {
    at.push_back(out.size());
    out.insert(out.end(), l.data.begin(), l.data.end());
  }
  size_t dir = out.size();
  out.resize(dir + lumps.size() * 16);
  for (size_t i = 0; i < lumps.size(); ++i) {
    size_t entry = dir + i * 16;
    put_le32(out, entry, static_cast<int64_t>(at[i]));
    put_le32(out, entry + 4, static_cast<int64_t>(lumps[i].data.size()));
    // resize() zeroed the entry, so shorter names are zero-padded; longer ones are cut to 8 bytes.
    std::memcpy(&out[entry + 8], lumps[i].name.data(), std::min<size_t>(8, lumps[i].name.size()));
  }
  put_le32(out, 4, static_cast<int64_t>(lumps.size()));
  put_le32(out, 8, static_cast<int64_t>(dir));
  return out;
}

Bytes screen(uint8_t seed) {
  Bytes s(4000);
  // Values wrap at 256: with seed 0, byte 160 is 2080 + 1, stored as 33.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i * 13 + i / 160 + seed);
  return s;
}

}  // namespace support
