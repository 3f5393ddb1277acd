/*
 * Opens, checks and writes the files the commands name, and throws a Failure naming the file when
 * something goes wrong. Reads open the file first, check its size or its WAD directory next, and
 * only then take bytes through the same descriptor, so the checks and the data concern one open
 * file. Writes either create a new name, replace an existing one, or put a screen into a WAD
 * opened by open_wad_for_writing. Error codes travel in errno or as return values, so they are
 * copied or cleared before another call can disturb them.
 */
#include "tools/endoom_files.h"

#include <sys/stat.h>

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

// Why a file could not be opened, for its message.
[[noreturn]] void not_opened(const std::string& path, int error) {
  // ENOTDIR comes when a parent in the path is itself a file, as in doom.wad/x, which to the user
  // is also a missing file.
  if (error == ENOENT || error == ENOTDIR) fail(kFileFailure, quoted(path) + ": no such file");
  fail(kFileFailure, quoted(path) + ": " + (error == EINVAL ? "not a regular file" : std::strerror(error)));
}

// A regular file opened for reading.
void open_input(const std::string& path, OpenedFile& file) {
  int error = open_file(path, file, false);
  if (error != 0) not_opened(path, error);
}

[[noreturn]] void busy(const std::string& path) {
  fail(kFileFailure, quoted(path) + " is being written by another program (nothing was changed)");
}

// Why a write failed, for its message.
std::string reason(int error) {
  if (error == kFileReplaced) return "it was replaced by another program meanwhile";
  return std::strerror(error);
}

// Expects errno cleared before the read: a read that merely comes up short leaves it at 0, and the
// message then ends without a system reason.
[[noreturn]] void unreadable(const std::string& path) {
  fail(kFileFailure, quoted(path) + ": cannot be read" + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

// Reads the header and directory of the WAD open as `wad`: empty when
// they are sound, else why the file is not a WAD, in the user's terms.
std::string wad_directory_problem(WadFile& wad) {
  // Keeps two failures apart: a read error throws here, while a file that is no WAD comes back as
  // text, so that each caller can word it its own way.
  bool read_failed = false;
  std::string why = read_wad(wad, read_failed);
  if (read_failed) unreadable(wad.path);
  return why;
}

void read_wad_directory(WadFile& wad) {
  std::string why = wad_directory_problem(wad);
  if (!why.empty()) fail(kFileFailure, quoted(wad.path) + ": " + why);
}

// The 4000 bytes at the offset of the file open as `file`.
std::vector<uint8_t> screen_at(const OpenedFile& file, uint64_t offset) {
  std::vector<uint8_t> bytes(kScreenBytes);
  errno = 0;
  if (!wad::read_at(file.fd, offset, bytes.data(), bytes.size())) unreadable(file.path);
  return bytes;
}

}  // namespace

void fail(int status, const std::string& message) { throw Failure{status, message}; }

std::string quoted(const std::string& name) { return "'" + escaped(name) + "'"; }

void open_wad(const std::string& path, WadFile& wad) {
  open_input(path, wad);
  read_wad_directory(wad);
}

void open_wad_for_writing(const std::string& path, WadFile& wad) {
  // A file replaced while this one waited for its lock is opened again;
  // one replaced again and again is given up.
  for (int tries = 0;; ++tries) {
    // The fourth kFileReplaced in a row, with tries at 3, ends the loop.
    int error = open_file(path, wad, true);
    if (error == 0) break;
    // No descriptor means the file was never opened, so this is told as an opening failure; the
    // codes below concern a file that did open.
    if (wad.fd < 0) not_opened(path, error);
    if (error == kFileBusy) busy(path);
    if (error == kFileReplaced && tries < 3) continue;
    fail(kFileFailure, quoted(path) + ": cannot be written: " + reason(error) + " (it is unchanged)");
  }
  // Read only once the open for writing has succeeded, so the offsets belong to the file that will
  // be written.
  read_wad_directory(wad);
}

int lump_of(const WadFile& wad, const std::string& ref) {
  int index = wad::find_lump_ref(wad.dir, ref.c_str());
  if (index >= 0) return index;
  std::string name;
  int nth = 0;
  // The reference has already failed; it is taken apart only to word the message. ENDOOM#3 in a
  // WAD with two of them gives "no lump ENDOOM#3: it has only 2 lumps named ENDOOM".
  wad::parse_lump_ref(ref.c_str(), name, nth);
  int count = wad::count_lumps(wad.dir, name.c_str());
  if (count == 0) fail(kFileFailure, quoted(wad.path) + ": no lump named " + name);
  fail(kFileFailure, quoted(wad.path) + ": no lump " + ref + ": it has " +
                         (count == 1 ? "only one lump" : "only " + std::to_string(count) + " lumps") + " named " + name);
}

std::string lump_label(const WadFile& wad, int index) {
  const wad::Lump& lump = wad.dir.lumps[static_cast<size_t>(index)];
  std::string name = wad::printable_lump_name(lump.name);
  // Counts by the raw name, since the printable form is for display only.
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
  OpenedFile file;
  open_input(path, file);
  if (file.size != kScreenBytes) {
    fail(kFileFailure, quoted(path) + ": a screen is exactly 4000 bytes, this file has " + std::to_string(file.size));
  }
  return screen_at(file, 0);
}

std::vector<uint8_t> read_whole_file(const std::string& path, uint64_t most) {
  OpenedFile file;
  open_input(path, file);
  // Checked before the buffer is allocated, so a huge file costs no memory.
  if (file.size > most) {
    fail(kFileFailure, quoted(path) + ": " + std::to_string(file.size) + " bytes is more than the " +
                           std::to_string(most) + " this command reads");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(file.size));
  errno = 0;
  if (!wad::read_at(file.fd, 0, bytes.data(), bytes.size())) unreadable(path);
  return bytes;
}

std::vector<uint8_t> screen_lump_bytes(const WadFile& wad, int index) {
  // The index is not range-checked: pass one that lump_of or screen_lump_of returned for this same
  // WAD.
  const wad::Lump& lump = wad.dir.lumps[static_cast<size_t>(index)];
  // screen_at reads 4000 bytes whatever the lump's size, so a shorter lump would bring in bytes
  // that are not its own.
  if (lump.size != kScreenBytes) {
    fail(kFileFailure, quoted(wad.path) + ": lump " + wad::printable_lump_name(lump.name) + " is " + std::to_string(lump.size) +
                           " bytes, not a 4000-byte screen");
  }
  return screen_at(wad, lump.offset);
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
  std::vector<uint8_t> screen;
  if (open_screen_or_wad(path, wad, screen)) return screen;
  return screen_lump_bytes(wad, screen_lump_of(wad));
}

bool open_screen_or_wad(const std::string& path, WadFile& wad, std::vector<uint8_t>& screen) {
  open_input(path, wad);
  // Size decides first: a 4000-byte file is taken as a screen even if it begins with PWAD, and
  // wad's directory is then left unread.
  if (wad.size == kScreenBytes) {
    screen = screen_at(wad, 0);
    return true;
  }
  std::string why = wad_directory_problem(wad);
  if (!why.empty()) fail(kFileFailure, quoted(path) + ": neither a 4000-byte screen nor a WAD (" + why + ")");
  return false;
}

void write_output(const std::string& path, const std::vector<uint8_t>& bytes, bool force) {
  if (force) {
    struct stat st;
    // stat follows links, so a link to a regular file passes. When stat fails, as for a name not
    // there yet, the write below decides.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      fail(kFileFailure, quoted(path) + ": not a regular file");
    }
    // An output another program replaced meanwhile is written over all
    // the same: nothing of it is kept.
    for (int tries = 0;; ++tries) {
      // This loop only returns, retries or throws, so a forced write never reaches the exclusive
      // creation below.
      if (write_file_safely(path.c_str(), bytes.data(), bytes.size())) return;
      int error = errno;
      if (error == kFileReplaced && tries < 3) continue;
      if (error == kFileBusy) busy(path);
      fail(kFileFailure, quoted(path) + ": cannot be written: " + reason(error) + " (nothing was changed)");
    }
  }
  // Never over a file that has the name, or took it meanwhile.
  bool created = false;
  if (write_new_file(path.c_str(), bytes.data(), bytes.size(), 0666, created)) return;
  int error = errno;
  if (error == EEXIST) exists(path);
  fail(kFileFailure, quoted(path) + (created ? ": cannot be written: " : ": cannot be created: ") + std::strerror(error));
}

void put_screen(const WadFile& wad, int index, const std::string& name, const std::vector<uint8_t>& screen) {
  progress_start();
  // The leading :: names the global put_screen, which does the writing, not this wrapper.
  bool ok = ::put_screen(wad, index, name.c_str(), screen.data(), screen.size(), progress_update);
  // Saved before the progress bar is cleared, which may change errno; the bar goes before any
  // message is thrown.
  int error = errno;
  progress_clear();
  if (ok) return;
  if (error == EFBIG) fail(kFileFailure, quoted(wad.path) + ": the WAD would grow past the 2 GiB a WAD can hold");
  if (error == kFileBusy) busy(wad.path);
  fail(kFileFailure, quoted(wad.path) + ": cannot be written (it is unchanged): " + reason(error));
}

}  // namespace endoom
