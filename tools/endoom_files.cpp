#include "tools/endoom_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "screen/file_io.h"

namespace endoom {
namespace {

// WAD offsets are signed 32-bit, so no WAD is larger.
constexpr size_t kLargestWad = 0x7FFFFFFF;

int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// A missing name or a directory is the user's mistake; a file that is
// there but can't be read is an I/O failure.
std::vector<uint8_t> read_input(const std::string& path, size_t limit) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) fail(kBadInput, quoted(path) + ": no such file");
    fail(kIoFailure, quoted(path) + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) fail(kBadInput, quoted(path) + ": not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    fail(kBadInput, quoted(path) + ": too large for a WAD (" + std::to_string(st.st_size) + " bytes)");
  }
  std::vector<uint8_t> bytes;
  if (!read_whole_file(path.c_str(), bytes, limit)) fail(kIoFailure, quoted(path) + ": cannot be read");
  return bytes;
}

// Why the directory reader refused the bytes, in the user's terms.
std::string why_not_a_wad(const std::vector<uint8_t>& b) {
  if (b.size() == kScreenBytes) return "a 4000-byte file is a screen, not a WAD";
  if (b.size() < 4 || (std::memcmp(b.data(), "IWAD", 4) != 0 && std::memcmp(b.data(), "PWAD", 4) != 0)) {
    return "not a WAD (it does not start with IWAD or PWAD)";
  }
  if (b.size() < wad::kHeaderSize) return "damaged WAD: the header is cut short";
  int32_t count = le32(&b[4]), offset = le32(&b[8]);
  if (count < 0) return "damaged WAD: negative lump count " + std::to_string(count);
  if (offset < 0) return "damaged WAD: negative directory offset " + std::to_string(offset);
  uint64_t end = static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * wad::kEntrySize;
  if (end > b.size()) {
    return "damaged WAD: its directory of " + std::to_string(count) + " lumps at offset " + std::to_string(offset) +
           " runs past the end of the file (" + std::to_string(b.size()) + " bytes)";
  }
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = &b[static_cast<size_t>(offset) + static_cast<size_t>(i) * wad::kEntrySize];
    int32_t at = le32(entry), size = le32(entry + 4);
    if (at < 0 || size < 0 || static_cast<uint64_t>(at) + static_cast<uint64_t>(size) > b.size()) {
      char name[9] = {};
      std::memcpy(name, entry + 8, 8);
      return "damaged WAD: lump " + std::to_string(i + 1) + " (" + printable_name(name) + ", offset " +
             std::to_string(at) + ", size " + std::to_string(size) + ") lies outside the file";
    }
  }
  return "damaged WAD";
}

bool is_wad(const std::vector<uint8_t>& bytes, wad::Directory& dir) {
  return bytes.size() != kScreenBytes && wad::read_directory(bytes.data(), bytes.size(), dir);
}

bool write_fully(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void fail(int status, const std::string& message) { throw Failure{status, message}; }

std::string printable_name(const char* name) {
  std::string out;
  for (int i = 0; i < 8 && name[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return out;
}

WadFile read_wad(const std::string& path) {
  WadFile wad;
  wad.path = path;
  wad.bytes = read_input(path, kLargestWad);
  if (!is_wad(wad.bytes, wad.dir)) fail(kBadInput, quoted(path) + ": " + why_not_a_wad(wad.bytes));
  return wad;
}

std::vector<uint8_t> read_screen_file(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size != static_cast<off_t>(kScreenBytes)) {
    fail(kBadInput, quoted(path) + ": a screen is exactly 4000 bytes, this file has " + std::to_string(st.st_size));
  }
  std::vector<uint8_t> bytes = read_input(path, kScreenBytes);
  if (bytes.size() != kScreenBytes) fail(kBadInput, quoted(path) + ": a screen is exactly 4000 bytes");
  return bytes;
}

std::vector<uint8_t> screen_lump_bytes(const WadFile& wad, int index) {
  const wad::Lump& lump = wad.dir.lumps[static_cast<size_t>(index)];
  if (lump.size != kScreenBytes) {
    fail(kBadInput, quoted(wad.path) + ": lump " + printable_name(lump.name) + " is " + std::to_string(lump.size) +
                        " bytes, not a 4000-byte screen");
  }
  return std::vector<uint8_t>(wad.bytes.begin() + lump.offset, wad.bytes.begin() + lump.offset + lump.size);
}

std::vector<uint8_t> read_screen_source(const std::string& path) {
  // FILE:LUMP only when no file has the whole name, as in the editor.
  size_t colon = path.rfind(':');
  if (access(path.c_str(), F_OK) != 0 && colon != std::string::npos && colon > 0 &&
      wad::valid_lump_name(path.c_str() + colon + 1)) {
    WadFile wad = read_wad(path.substr(0, colon));
    std::string lump = path.substr(colon + 1);
    int index = wad::find_lump(wad.dir, lump.c_str());
    if (index < 0) fail(kBadInput, quoted(wad.path) + ": no lump named " + lump);
    return screen_lump_bytes(wad, index);
  }
  std::vector<uint8_t> bytes = read_input(path, kLargestWad);
  if (bytes.size() == kScreenBytes) return bytes;
  WadFile wad;
  wad.path = path;
  if (!is_wad(bytes, wad.dir)) {
    fail(kBadInput, quoted(path) + ": neither a 4000-byte screen nor a WAD (" + why_not_a_wad(bytes) + ")");
  }
  wad.bytes = std::move(bytes);
  int index = wad::find_screen_lump(wad.dir);
  if (index < 0) fail(kBadInput, quoted(path) + ": no text-screen lump (ENDOOM, ENDBOOM, ENDTEXT or ENDSTRF)");
  return screen_lump_bytes(wad, index);
}

void write_output(const std::string& path, const std::vector<uint8_t>& bytes, bool force) {
  if (force) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) fail(kBadInput, quoted(path) + ": not a regular file");
    if (!write_file_safely(path.c_str(), bytes.data(), bytes.size())) {
      fail(kIoFailure, quoted(path) + ": cannot be written (nothing was changed)");
    }
    return;
  }
  // O_EXCL makes "never over an existing file" hold even against a file
  // that appears meanwhile, and refuses a symbolic link of that name.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) fail(kBadInput, quoted(path) + " already exists (use --force to replace it)");
    fail(kIoFailure, quoted(path) + ": cannot be created: " + std::strerror(errno));
  }
  bool ok = write_fully(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  int saved = errno;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(path.c_str());
    fail(kIoFailure, quoted(path) + ": cannot be written: " + std::strerror(saved));
  }
}

void replace_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (!write_file_safely(path.c_str(), bytes.data(), bytes.size())) {
    fail(kIoFailure, quoted(path) + ": cannot be written (it is unchanged)");
  }
}

}  // namespace endoom
