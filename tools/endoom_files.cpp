#include "tools/endoom_files.h"

#include <fcntl.h>
#include <stdio.h>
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

[[noreturn]] void exists(const std::string& path) {
  fail(kFileFailure, quoted(path) + " already exists (use --force to replace it)");
}

// Gives the finished file its name unless that name is taken: atomically
// where the file system can, else by a hard link, which refuses a taken
// name just as well.
int take_name(const std::string& temp, const std::string& path) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(temp.c_str(), path.c_str()) != 0) return errno;
  unlink(temp.c_str());
  return 0;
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

[[noreturn]] void busy(const std::string& path) {
  fail(kFileFailure, quoted(path) + " is being written by another program (nothing was changed)");
}

// Why a write failed, for its message.
std::string reason(int error) {
  if (error == kFileReplaced) return "it was replaced by another program meanwhile";
  return std::strerror(error);
}

[[noreturn]] void unreadable(const std::string& path) {
  fail(kFileFailure, quoted(path) + ": cannot be read" + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

// Reads the header and directory of wad.fd; empty when they are sound,
// else why the file is not a WAD, in the user's terms.
std::string read_wad_directory(WadFile& wad) {
  bool read_failed = false;
  errno = 0;
  std::string why = wad::wad_problem(wad.fd, wad.size, wad.dir, read_failed);
  if (read_failed) unreadable(wad.path);
  return why;
}

}  // namespace

void fail(int status, const std::string& message) { throw Failure{status, message}; }

std::string quoted(const std::string& name) { return "'" + escaped(name) + "'"; }

WadFile::~WadFile() {
  if (fd >= 0) close(fd);
}

void open_wad(const std::string& path, WadFile& wad) {
  wad.path = path;
  wad.fd = open_input(path, wad.size);
  std::string why = read_wad_directory(wad);
  if (!why.empty()) fail(kFileFailure, quoted(path) + ": " + why);
}

void open_wad_for_writing(const std::string& path, WadFile& wad) {
  // A file replaced while this one waited for its lock is opened again;
  // one replaced again and again is given up.
  for (int tries = 0;; ++tries) {
    if (wad.fd >= 0) close(wad.fd);
    wad.path = path;
    wad.fd = open_input(path, wad.size);
    int error = wad.lock.take(path.c_str(), wad.fd);
    if (error == kFileBusy) busy(path);
    if (error == kFileReplaced && tries < 3) continue;
    if (error != 0) fail(kFileFailure, quoted(path) + ": cannot be written: " + reason(error) + " (it is unchanged)");
    break;
  }
  // The size as it is now that no one else writes it.
  struct stat st;
  if (fstat(wad.fd, &st) != 0) unreadable(path);
  wad.size = static_cast<uint64_t>(st.st_size);
  std::string why = read_wad_directory(wad);
  if (!why.empty()) fail(kFileFailure, quoted(path) + ": " + why);
}

int lump_of(const WadFile& wad, const std::string& ref) {
  int index = wad::find_lump_ref(wad.dir, ref.c_str());
  if (index >= 0) return index;
  std::string name;
  int nth = 0;
  wad::parse_lump_ref(ref.c_str(), name, nth);
  int count = wad::count_lumps(wad.dir, name.c_str());
  if (count == 0) fail(kFileFailure, quoted(wad.path) + ": no lump named " + name);
  fail(kFileFailure, quoted(wad.path) + ": no lump " + ref + ": it has " +
                         (count == 1 ? "only one lump" : "only " + std::to_string(count) + " lumps") + " named " + name);
}

std::string lump_label(const WadFile& wad, int index) {
  const wad::Lump& lump = wad.dir.lumps[static_cast<size_t>(index)];
  std::string name = wad::printable_lump_name(lump.name);
  if (wad::count_lumps(wad.dir, lump.name) < 2) return name;
  return name + "#" + std::to_string(wad::lump_number(wad.dir, index));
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

std::vector<uint8_t> read_whole_file(const std::string& path, uint64_t most) {
  OpenFile file;
  uint64_t size = 0;
  file.fd = open_input(path, size);
  if (size > most) {
    fail(kFileFailure, quoted(path) + ": " + std::to_string(size) + " bytes is more than the " + std::to_string(most) +
                           " this command reads");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  errno = 0;
  if (!wad::read_at(file.fd, 0, bytes.data(), bytes.size())) unreadable(path);
  return bytes;
}

std::vector<uint8_t> screen_lump_bytes(const WadFile& wad, int index) {
  const wad::Lump& lump = wad.dir.lumps[static_cast<size_t>(index)];
  if (lump.size != kScreenBytes) {
    fail(kFileFailure, quoted(wad.path) + ": lump " + wad::printable_lump_name(lump.name) + " is " + std::to_string(lump.size) +
                           " bytes, not a 4000-byte screen");
  }
  std::vector<uint8_t> bytes(kScreenBytes);
  errno = 0;
  if (!wad::read_at(wad.fd, lump.offset, bytes.data(), bytes.size())) unreadable(wad.path);
  return bytes;
}

std::vector<uint8_t> read_screen_source(const std::string& path) {
  // FILE:LUMP only when no file has the whole name, as in the editor.
  std::string file, lump;
  if (wad::split_lump_name(path.c_str(), file, lump)) {
    WadFile wad;
    open_wad(file, wad);
    return screen_lump_bytes(wad, lump_of(wad, lump));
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
    // An output another program replaced meanwhile is written over all
    // the same: nothing of it is kept.
    for (int tries = 0;; ++tries) {
      if (write_file_safely(path.c_str(), bytes.data(), bytes.size())) return;
      int error = errno;
      if (error == kFileReplaced && tries < 3) continue;
      if (error == kFileBusy) busy(path);
      fail(kFileFailure, quoted(path) + ": cannot be written: " + reason(error) + " (nothing was changed)");
    }
  }
  // The new file is written under a temporary name beside it and only then
  // given its name, which never replaces a file that took that name
  // meanwhile: it appears whole or not at all.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) exists(path);
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string temp = directory + "/.endoom-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) fail(kFileFailure, quoted(path) + ": cannot be created: " + std::strerror(errno));
  mode_t mask = umask(0);
  umask(mask);
  bool ok = write_all_at(fd, bytes.data(), bytes.size(), 0) && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    error = take_name(temp, path);
    ok = error == 0;
  }
  if (!ok) {
    unlink(temp.c_str());
    if (error == EEXIST) exists(path);
    fail(kFileFailure, quoted(path) + ": cannot be written: " + std::strerror(error));
  }
  // The new name itself is made to last as well.
  int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

void put_screen(const WadFile& wad, int index, const std::string& name, const std::vector<uint8_t>& screen) {
  wad::Rebuild plan = wad::plan_rebuild(wad.dir, wad.size, index, name.c_str(), screen.size());
  if (!plan.fits) fail(kFileFailure, quoted(wad.path) + ": the WAD would grow past the 2 GiB a WAD can hold");
  bool ok;
  int error = 0;
  if (plan.in_place) {
    ok = write_in_place(wad.path.c_str(), wad.fd, wad.size, plan.lump_at, screen.data(), screen.size());
    error = errno;
  } else {
    std::vector<SavePart> parts;
    for (const wad::Piece& piece : wad::rebuild_pieces(plan, screen.data())) {
      parts.push_back({piece.data, piece.from, piece.size});
    }
    progress_start(plan.size);
    ok = write_file_safely(wad.path.c_str(), wad.fd, parts.data(), parts.size(), progress_update);
    error = errno;
    progress_clear();
  }
  if (!ok) {
    if (error == kFileBusy) busy(wad.path);
    fail(kFileFailure, quoted(wad.path) + ": cannot be written (it is unchanged): " + reason(error));
  }
}

}  // namespace endoom
