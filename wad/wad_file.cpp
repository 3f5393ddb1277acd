#include "wad/wad_file.h"

#include <unistd.h>

#include <cerrno>

namespace wad {

bool read_at(int fd, uint64_t offset, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool read_directory_from(int fd, const uint8_t* header, uint64_t file_size, Directory& dir,
                         std::vector<uint8_t>& entries) {
  entries.clear();
  if (file_size < kHeaderSize || file_size > kLargestWad || !has_wad_mark(header, kHeaderSize) ||
      !header_fits(header, file_size)) {
    return false;
  }
  entries.resize(directory_bytes(header));
  if (!read_at(fd, static_cast<uint64_t>(header_offset(header)), entries.data(), entries.size())) return false;
  return read_directory(header, entries.data(), file_size, dir);
}

}  // namespace wad
