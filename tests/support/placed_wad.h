// WADs too large to build in memory: written where their lumps stand, most
// of the file a hole, and read back a piece at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.h"

namespace support {

struct PlacedLump {
  std::string name;
  uint64_t offset, size;
};

// Bytes written at an offset of the file.
struct Piece {
  uint64_t at;
  Bytes bytes;
};

// A PWAD of file_size bytes, a hole but for the header, the directory of
// these lumps at dir_at and the pieces; throws when it can't be written.
void write_placed_wad(const std::filesystem::path& path, uint64_t file_size, const std::vector<PlacedLump>& lumps,
                      uint64_t dir_at, const std::vector<Piece>& pieces);
// The bytes written at `at`, the file kept as long as it was.
void write_at(const std::filesystem::path& path, const Bytes& bytes, uint64_t at);
// size bytes from at; fewer where the file ends.
Bytes read_at(const std::filesystem::path& path, uint64_t at, size_t size);

// A WAD's header and directory as the file has them, read without the rest.
struct PlacedDirectory {
  std::string kind;    // empty when the file has no header
  uint32_t count = 0;  // of lumps, as the header says
  uint64_t offset = 0;
  std::vector<PlacedLump> lumps;  // the entries that lie inside the file
};
PlacedDirectory placed_directory(const std::filesystem::path& path);
// The first lump of that name, read from the file; empty when there is none.
Bytes placed_lump(const std::filesystem::path& path, const std::string& name);

}  // namespace support
