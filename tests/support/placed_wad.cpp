/*
 * Builds and reads WAD files through positioned reads and writes, so only the header, the
 * directory and the pieces asked for are in memory. Writing fixes the file's length first, then
 * fills places in it; reading goes from the 12-byte header to the 16-byte directory entries and on
 * to a lump. Writers throw with the system's error text, while readers return what they could get.
 */
#include "tests/support/placed_wad.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tests/support/wad_builder.h"

namespace support {
namespace {

// Uses errno, so it must be called straight after the call that failed.
[[noreturn]] void broken(const std::string& what, const std::filesystem::path& path) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

void pwrite_all(int fd, const Bytes& bytes, uint64_t at, const std::filesystem::path& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    // pwrite may take fewer bytes than offered, so each round goes on from where the last one
    // stopped.
    ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    if (n <= 0) broken("writing", path);
    done += static_cast<size_t>(n);
  }
}

uint32_t le32(const uint8_t* p) {
  // Each byte is widened before its shift, so a top byte of 0x80 or more does not overflow an int.
  // Bytes 10 27 00 00 give 0x2710.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

void write_placed_wad(const std::filesystem::path& path, uint64_t file_size, const std::vector<PlacedLump>& lumps,
                      uint64_t dir_at, const std::vector<Piece>& pieces) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) broken("creating", path);
  // Lengthening the empty file makes whatever is not written below read as zeros.
  if (ftruncate(fd, static_cast<off_t>(file_size)) != 0) broken("sizing", path);
  Bytes header(12);
  std::memcpy(header.data(), "PWAD", 4);
  put_le32(header, 4, static_cast<int64_t>(lumps.size()));
  put_le32(header, 8, static_cast<int64_t>(dir_at));
  // Starts zeroed, which pads names shorter than 8 bytes; longer ones are cut to 8.
  Bytes dir(lumps.size() * 16);
  for (size_t i = 0; i < lumps.size(); ++i) {
    put_le32(dir, i * 16, static_cast<int64_t>(lumps[i].offset));
    put_le32(dir, i * 16 + 4, static_cast<int64_t>(lumps[i].size));
    std::memcpy(&dir[i * 16 + 8], lumps[i].name.data(), std::min<size_t>(8, lumps[i].name.size()));
  }
  pwrite_all(fd, header, 0, path);
  for (const Piece& p : pieces) pwrite_all(fd, p.bytes, p.at, path);
  // Written last, so the directory stands even where a piece overlaps it.
  pwrite_all(fd, dir, dir_at, path);
  close(fd);
}

void write_at(const std::filesystem::path& path, const Bytes& bytes, uint64_t at) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) broken("opening", path);
  pwrite_all(fd, bytes, at, path);
  close(fd);
}

Bytes read_at(const std::filesystem::path& path, uint64_t at, size_t size) {
  Bytes out(size);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  size_t done = 0;
  while (fd >= 0 && done < size) {
    ssize_t n = pread(fd, out.data() + done, size - done, static_cast<off_t>(at + done));
    // Stops at the end of the file and on an error alike; the result is then cut to what was read.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (fd >= 0) close(fd);
  out.resize(done);
  return out;
}

PlacedDirectory placed_directory(const std::filesystem::path& path) {
  PlacedDirectory d;
  Bytes header = read_at(path, 0, 12);
  if (header.size() < 12) return d;
  d.kind.assign(reinterpret_cast<const char*>(header.data()), 4);
  d.count = le32(&header[4]);
  d.offset = le32(&header[8]);
  std::error_code ec;
  uint64_t file_size = std::filesystem::file_size(path, ec);
  // The header's count is capped by the whole entries that fit before the file's end: a directory
  // at 1000 in a file of 1100 bytes has room for 6.
  uint64_t count = std::min<uint64_t>(d.count, file_size > d.offset ? (file_size - d.offset) / 16 : 0);
  Bytes entries = read_at(path, d.offset, static_cast<size_t>(count * 16));
  for (size_t i = 0; i + 16 <= entries.size(); i += 16) {
    // The ninth byte stays zero and ends a name that fills all 8.
    char name[9] = {};
    std::memcpy(name, &entries[i + 8], 8);
    d.lumps.push_back({name, le32(&entries[i]), le32(&entries[i + 4])});
  }
  return d;
}

Bytes placed_lump(const std::filesystem::path& path, const std::string& name) {
  for (const PlacedLump& l : placed_directory(path).lumps)
    if (l.name == name) return read_at(path, l.offset, static_cast<size_t>(l.size));
  return {};
}

}  // namespace support
