// Whole-file reads and the safe save every written file goes through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Only regular files are read: a FIFO, socket, device or directory is
// refused at once, never waited on.

// Opens the file for reading (following links) and gives its size; -1 when
// it can't be opened or is not a regular file.
int open_regular_file(const char* path, long long& size);
// Reads up to count bytes; false on a read error.
bool read_up_to(int fd, uint8_t* buffer, size_t count, size_t& got);

// The whole file, refused beyond limit bytes.
bool read_whole_file(const char* path, std::vector<uint8_t>& out, size_t limit);

// Writes the file so that a failure leaves the old one as it was: a
// read-only file or directory fails, the old file's permissions stay, a
// symbolic link is written through to the file it names, except one that
// the system itself would not follow (someone else's link in a sticky
// folder that anyone may write to).
bool write_file_safely(const char* path, const uint8_t* data, size_t size);
