// Whole-file reads and the safe save every written file goes through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Reads up to max bytes from the start of the file; false when it can't be
// opened or read.
bool read_file_start(const char* path, uint8_t* buffer, size_t max, size_t& got);
// The whole file, refused beyond limit bytes.
bool read_whole_file(const char* path, std::vector<uint8_t>& out, size_t limit);
// The size of a regular file, or -1.
long long regular_file_size(const char* path);

// Writes the file so that a failure leaves the old one as it was: a
// read-only file or directory fails, the old file's permissions stay, a
// symbolic link is written through to the file it names.
bool write_file_safely(const char* path, const uint8_t* data, size_t size);
