// A WAD read from an open file: its directory and single lumps, never the
// whole file, so that a WAD of any size costs only what is asked of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wad/wad_directory.h"

namespace wad {

// Exactly size bytes from the offset; false on a read error or when the
// file ends before them (it changed while being read).
bool read_at(int fd, uint64_t offset, uint8_t* out, size_t size);

// The directory of the file open as fd, file_size bytes long, whose first
// kHeaderSize bytes are `header`. The entries are read into `entries`
// (kept for a caller that says why a lump was refused). False when the
// header's directory does not fit the file, it can't be read, or a lump
// lies outside the file.
bool read_directory_from(int fd, const uint8_t* header, uint64_t file_size, Directory& dir,
                         std::vector<uint8_t>& entries);

}  // namespace wad
