// A WAD read from an open file: its directory and single lumps, never the
// whole file, so that a WAD of any size costs only what is asked of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "wad/wad_directory.h"

namespace wad {

// Up to size bytes from the offset, fewer only where the file ends, a read
// cut short by a signal taken up again; false on a read error (errno says
// which). The one read loop of every file the programs read.
bool read_up_to(int fd, uint64_t offset, uint8_t* out, size_t size, size_t& got);
// Exactly size bytes from the offset; false on a read error or when the
// file ends before them (it changed while being read).
bool read_at(int fd, uint64_t offset, uint8_t* out, size_t size);

// The one check of a WAD, from the file open as fd (file_size bytes): its
// header, then its directory, read and held in dir. Empty when the file is
// a sound WAD; otherwise why it is not, in the user's terms (the endoom
// command prints it). read_failed is set when the file could not be read,
// which says nothing of what it holds.
std::string wad_problem(int fd, uint64_t file_size, Directory& dir, bool& read_failed);
// The same where the caller has read the file's first `got` bytes into
// `start` already (at least the header, unless the file is shorter): the
// header is not read again.
std::string wad_problem(int fd, uint64_t file_size, const uint8_t* start, size_t got, Directory& dir,
                        bool& read_failed);

}  // namespace wad
