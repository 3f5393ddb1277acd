#include "tools/endoom_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "screen/escaped_text.h"
#include "screen/file_io.h"
#include "tools/progress_bar.h"
#include "wad/wad_file.h"

namespace endoom {
namespace {

int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Closes the descriptor on every way out.
struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

// A regular file opened for reading, its size given; the reason otherwise.
int open_input(const std::string& path, uint64_t& size) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) fail(kFileFailure, quoted(path) + ": no such file");
    fail(kFileFailure, quoted(path) + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) fail(kFileFailure, quoted(path) + ": not a regular file");
  long long length = 0;
  int fd = open_regular_file(path.c_str(), length);
  if (fd < 0) {
    fail(kFileFailure, quoted(path) + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno)));
  }
  size = static_cast<uint64_t>(length);
  return fd;
}

[[noreturn]] void unreadable(const std::string& path) {
  fail(kFileFailure, quoted(path) + ": cannot be read" + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

// Reads the header and directory of wad.fd; empty when they are sound,
// else why the file is not a WAD, in the user's terms.
std::string read_wad_directory(WadFile& wad) {
  uint64_t size = wad.size;
  if (size == kScreenBytes) return "a 4000-byte file is a screen, not a WAD";
  uint8_t header[wad::kHeaderSize] = {};
  size_t got = static_cast<size_t>(std::min<uint64_t>(size, sizeof header));
  errno = 0;
  if (!wad::read_at(wad.fd, 0, header, got)) unreadable(wad.path);
  if (!wad::has_wad_mark(header, got)) return "not a WAD (it does not start with IWAD or PWAD)";
  if (got < wad::kHeaderSize) return "damaged WAD: the header is cut short";
  if (size > wad::kLargestWad) return "too large for a WAD (" + std::to_string(size) + " bytes)";
  int32_t count = wad::header_count(header), offset = wad::header_offset(header);
  if (count < 0) return "damaged WAD: negative lump count " + std::to_string(count);
  if (offset < 0) return "damaged WAD: negative directory offset " + std::to_string(offset);
  if (!wad::header_fits(header, size)) {
    return "damaged WAD: its directory of " + std::to_string(count) + " lumps at offset " + std::to_string(offset) +
           " runs past the end of the file (" + std::to_string(size) + " bytes)";
  }
  std::vector<uint8_t> entries(wad::directory_bytes(header));
  errno = 0;
  if (!wad::read_at(wad.fd, static_cast<uint64_t>(offset), entries.data(), entries.size())) unreadable(wad.path);
  int i = wad::first_lump_outside(entries.data(), static_cast<size_t>(count), size);
  if (i >= 0) {
    const uint8_t* entry = &entries[static_cast<size_t>(i) * wad::kEntrySize];
    char name[9] = {};
    std::memcpy(name, entry + 8, 8);
    return "damaged WAD: lump " + std::to_string(i + 1) + " (" + printable_name(name) + ", offset " +
           std::to_string(le32(entry)) + ", size " + std::to_string(le32(entry + 4)) + ") lies outside the file";
  }
  if (!wad::read_directory(header, entries.data(), size, wad.dir)) return "damaged WAD";
  return "";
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

std::string quoted(const std::string& name) { return "'" + escaped(name) + "'"; }

std::string printable_name(const char* name) {
  std::string out;
  for (int i = 0; i < 8 && name[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return out;
}

WadFile::~WadFile() {
  if (fd >= 0) close(fd);
}

void open_wad(const std::string& path, WadFile& wad) {
  wad.path = path;
  wad.fd = open_input(path, wad.size);
  std::string why = read_wad_directory(wad);
  if (!why.empty()) fail(kFileFailure, quoted(path) + ": " + why);
}

int screen_lump_of(const WadFile& wad) {
  int index = wad::find_screen_lump(wad.dir);
  if (index < 0) {
    fail(kFileFailure, "no text-screen lump in " + escaped(wad.path) + " (no ENDOOM, ENDBOOM, ENDTEXT or ENDSTRF)");
  }
  return index;
}

std::vector<uint8_t> read_screen_file(const std::string& path) {
  OpenFile file;
  uint64_t size = 0;
  file.fd = open_input(path, size);
  if (size != kScreenBytes) {
    fail(kFileFailure, quoted(path) + ": a screen is exactly 4000 bytes, this file has " + std::to_string(size));
  }
  std::vector<uint8_t> bytes(kScreenBytes);
  errno = 0;
  if (!wad::read_at(file.fd, 0, bytes.data(), bytes.size())) unreadable(path);
  return bytes;
}

std::vector<uint8_t> screen_lump_bytes(const WadFile& wad, int index) {
  const wad::Lump& lump = wad.dir.lumps[static_cast<size_t>(index)];
  if (lump.size != kScreenBytes) {
    fail(kFileFailure, quoted(wad.path) + ": lump " + printable_name(lump.name) + " is " + std::to_string(lump.size) +
                           " bytes, not a 4000-byte screen");
  }
  std::vector<uint8_t> bytes(kScreenBytes);
  errno = 0;
  if (!wad::read_at(wad.fd, lump.offset, bytes.data(), bytes.size())) unreadable(wad.path);
  return bytes;
}

std::vector<uint8_t> read_screen_source(const std::string& path) {
  // FILE:LUMP only when no file has the whole name, as in the editor.
  size_t colon = path.rfind(':');
  if (access(path.c_str(), F_OK) != 0 && colon != std::string::npos && colon > 0 &&
      wad::valid_lump_name(path.c_str() + colon + 1)) {
    WadFile wad;
    open_wad(path.substr(0, colon), wad);
    std::string lump = path.substr(colon + 1);
    int index = wad::find_lump(wad.dir, lump.c_str());
    if (index < 0) fail(kFileFailure, quoted(wad.path) + ": no lump named " + lump);
    return screen_lump_bytes(wad, index);
  }
  WadFile wad;
  wad.path = path;
  wad.fd = open_input(path, wad.size);
  if (wad.size == kScreenBytes) {
    std::vector<uint8_t> bytes(kScreenBytes);
    errno = 0;
    if (!wad::read_at(wad.fd, 0, bytes.data(), bytes.size())) unreadable(path);
    return bytes;
  }
  std::string why = read_wad_directory(wad);
  if (!why.empty()) fail(kFileFailure, quoted(path) + ": neither a 4000-byte screen nor a WAD (" + why + ")");
  return screen_lump_bytes(wad, screen_lump_of(wad));
}

void write_output(const std::string& path, const std::vector<uint8_t>& bytes, bool force) {
  if (force) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      fail(kFileFailure, quoted(path) + ": not a regular file");
    }
    if (!write_file_safely(path.c_str(), bytes.data(), bytes.size())) {
      fail(kFileFailure, quoted(path) + ": cannot be written (nothing was changed)");
    }
    return;
  }
  // O_EXCL makes "never over an existing file" hold even against a file
  // that appears meanwhile, and refuses a symbolic link of that name.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) fail(kFileFailure, quoted(path) + " already exists (use --force to replace it)");
    fail(kFileFailure, quoted(path) + ": cannot be created: " + std::strerror(errno));
  }
  bool ok = write_fully(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  int saved = errno;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(path.c_str());
    fail(kFileFailure, quoted(path) + ": cannot be written: " + std::strerror(saved));
  }
}

void put_screen(const WadFile& wad, int index, const std::string& name, const std::vector<uint8_t>& screen) {
  wad::Rebuild plan = wad::plan_rebuild(wad.dir, wad.size, index, name.c_str(), screen.size());
  if (!plan.fits) fail(kFileFailure, quoted(wad.path) + ": the WAD would grow past the 2 GiB a WAD can hold");
  bool ok;
  if (plan.in_place) {
    ok = write_in_place(wad.path.c_str(), wad.fd, wad.size, plan.lump_at, screen.data(), screen.size());
  } else {
    std::vector<SavePart> parts;
    for (const wad::Piece& piece : wad::rebuild_pieces(plan, screen.data())) {
      parts.push_back({piece.data, piece.from, piece.size});
    }
    progress_start(plan.size);
    ok = write_file_safely(wad.path.c_str(), wad.fd, parts.data(), parts.size(), progress_update);
    progress_clear();
  }
  if (!ok) fail(kFileFailure, quoted(wad.path) + ": cannot be written (it is unchanged)");
}

}  // namespace endoom
