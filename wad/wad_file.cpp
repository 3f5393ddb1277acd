/*
 * Reads a WAD's header and directory through a file descriptor and turns the first problem found
 * into a message. Both forms of wad_problem end in the same checks, which run from the cheapest to
 * those that need the directory's bytes. An empty message means dir was filled.
 */
#include "wad/wad_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace wad {

bool read_up_to(int fd, uint64_t offset, uint8_t* out, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    // pread takes its own offset and leaves the descriptor's file position alone, so calls don't
    // depend on one another.
    ssize_t n = pread(fd, out + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool read_at(int fd, uint64_t offset, uint8_t* out, size_t size) {
  size_t got = 0;
  return read_up_to(fd, offset, out, size, got) && got == size;
}

std::string wad_problem(int fd, uint64_t file_size, Directory& dir, bool& read_failed) {
  read_failed = false;
  if (file_size == kScreenBytes) return "a 4000-byte file is a screen, not a WAD";
  uint8_t header[kHeaderSize] = {};
  // A file shorter than the header is read only as far as it goes, so 5 bytes give got = 5 and a
  // verdict on the content, not a read failure.
  size_t got = static_cast<size_t>(std::min<uint64_t>(file_size, sizeof header));
  if (!read_at(fd, 0, header, got)) {
    read_failed = true;
    return "cannot be read";
  }
  return wad_problem(fd, file_size, header, got, dir, read_failed);
}

std::string wad_problem(int fd, uint64_t file_size, const uint8_t* header, size_t got, Directory& dir,
                        bool& read_failed) {
  read_failed = false;
  if (file_size == kScreenBytes) return "a 4000-byte file is a screen, not a WAD";
  got = std::min(got, kHeaderSize);
  if (!has_wad_mark(header, got)) return "not a WAD (it does not start with IWAD or PWAD)";
  if (got < kHeaderSize) return "damaged WAD: the header is cut short";
  if (file_size > kLargestWad) return "too large for a WAD (" + std::to_string(file_size) + " bytes)";
  int32_t count = header_count(header), offset = header_offset(header);
  if (count < 0) return "damaged WAD: negative lump count " + std::to_string(count);
  if (offset < 0) return "damaged WAD: negative directory offset " + std::to_string(offset);
  // This must come before the allocation below, whose size is taken from the header's own count.
  if (!header_fits(header, file_size)) {
    return "damaged WAD: its directory of " + std::to_string(count) + " lumps at offset " + std::to_string(offset) +
           " runs past the end of the file (" + std::to_string(file_size) + " bytes)";
  }
  std::vector<uint8_t> entries(directory_bytes(header));
  if (!read_at(fd, static_cast<uint64_t>(offset), entries.data(), entries.size())) {
    read_failed = true;
    return "cannot be read";
  }
  int i = first_lump_outside(entries.data(), static_cast<size_t>(count), file_size);
  if (i >= 0) {
    // An entry holds the offset at byte 0, the size at 4 and the name at 8. Index 2 starts at byte
    // 32 and is reported as lump 3.
    const uint8_t* entry = &entries[static_cast<size_t>(i) * kEntrySize];
    char name[9] = {};
    std::memcpy(name, entry + 8, 8);
    return "damaged WAD: lump " + std::to_string(i + 1) + " (" + printable_lump_name(name) + ", offset " +
           std::to_string(read_le32(entry)) + ", size " + std::to_string(read_le32(entry + 4)) +
           ") lies outside the file";
  }
  // dir is handed on only here, so every earlier return leaves it as the caller passed it.
  if (!read_directory(header, entries.data(), file_size, dir)) return "damaged WAD";
  return "";
}

}  // namespace wad
