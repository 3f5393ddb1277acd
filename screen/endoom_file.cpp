#include "screen/endoom_file.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "mouse/mouse.h"
#include "screen/cell.h"
#include "screen/document_baseline.h"
#include "screen/file_io.h"
#include "screen/file_record.h"
#include "wad/wad_directory.h"

namespace {

// WAD offsets are signed 32-bit.
constexpr long long kLargestWad = 0x7FFFFFFF;

int no_screen_found = 0;

// FILE:LUMP names a lump of the WAD FILE, but only when no file has the
// whole name.
bool split_lump_name(const char* path, std::string& file, std::string& lump) {
  if (access(path, F_OK) == 0) return false;
  const char* colon = std::strrchr(path, ':');
  if (!colon || colon == path || !wad::valid_lump_name(colon + 1)) return false;
  file.assign(path, colon);
  lump = colon + 1;
  return true;
}

// What a name holds, as loading and saving see it.
enum class Held { Nothing, Picture, Wad, Refused };

struct Contents {
  Held held = Held::Refused;
  ScreenImage start = {};      // the first 4000 bytes; zero past a short file's end
  std::vector<uint8_t> bytes;  // a WAD, whole
  wad::Directory dir;
};

// A file is a WAD when it starts with IWAD or PWAD and is not 4000 bytes
// long (so every ENDOOM file stays one). Its directory must then be sound,
// or the file is refused: never read as a picture, never written over. A
// picture that merely starts with the mark is not read whole to find out.
void examine(const char* path, Contents& c) {
  long long size = 0;
  int fd = open_regular_file(path, size);
  if (fd < 0) {
    c.held = errno == ENOENT ? Held::Nothing : Held::Refused;
    return;
  }
  size_t got = 0;
  if (!read_up_to(fd, c.start, sizeof c.start, got)) {
    c.held = Held::Refused;
  } else if (size == pc::kVideoBytes || !wad::has_wad_mark(c.start, got)) {
    c.held = Held::Picture;
  } else if (got < wad::kHeaderSize || size > kLargestWad || !wad::header_fits(c.start, static_cast<uint64_t>(size))) {
    c.held = Held::Refused;
  } else {
    c.bytes.assign(c.start, c.start + got);
    c.bytes.resize(static_cast<size_t>(size));
    size_t rest = 0;
    // A file that changed size while being read is not taken.
    bool whole = got <= c.bytes.size() && read_up_to(fd, c.bytes.data() + got, c.bytes.size() - got, rest) &&
                 got + rest == c.bytes.size();
    c.held = whole && wad::read_directory(c.bytes.data(), c.bytes.size(), c.dir) ? Held::Wad : Held::Refused;
  }
  close(fd);
}

int screen_lump(const wad::Directory& dir, bool named, const std::string& lump) {
  return named ? wad::find_lump(dir, lump.c_str()) : wad::find_screen_lump(dir);
}

bool ends_in_wad(const char* path) {
  size_t length = std::strlen(path);
  return length >= 4 && strcasecmp(path + length - 4, ".wad") == 0;
}

}  // namespace

int load_found_no_screen() { return no_screen_found; }

int load_image(const char* path) {
  no_screen_found = 0;
  // A short file fills the image from the top-left; the rest is character
  // 0 on attribute 0.
  ScreenImage buffer = {};
  std::string file, lump;
  bool named = split_lump_name(path, file, lump);
  Contents c;
  examine(named ? file.c_str() : path, c);
  if (c.held == Held::Wad) {
    int index = screen_lump(c.dir, named, lump);
    if (index < 0) {
      no_screen_found = wad::find_screen_lump(c.dir) < 0 && (!named || wad::is_screen_lump_name(lump.c_str()));
      return 0;
    }
    const wad::Lump& found = c.dir.lumps[static_cast<size_t>(index)];
    // What could not be saved back is not loaded either.
    if (!wad::may_take_screen(found)) return 0;
    // A text-screen lump of another size (a record after the screen, or a
    // short one) is read like a file of that size.
    std::memcpy(buffer, &c.bytes[found.offset], std::min<size_t>(found.size, sizeof buffer));
  } else if (c.held == Held::Picture && !named) {
    std::memcpy(buffer, c.start, sizeof buffer);
  } else {
    return 0;
  }
  mouse_hide();
  restore_text(1, 1, 80, 25, buffer);
  mouse_show();
  set_document_baseline(buffer);
  remember_file(path);
  return 1;
}

int save_image(const char* path) {
  ScreenImage buffer;
  mouse_hide();
  save_text(1, 1, 80, 25, buffer);
  mouse_show();
  if (!path[0]) return 0;

  std::string file, lump;
  bool named = split_lump_name(path, file, lump);
  Contents c;
  examine(named ? file.c_str() : path, c);
  bool saved = false;
  if (c.held == Held::Wad) {
    // Into the WAD: its screen lump replaced, or a new lump added; every
    // other lump stays as it was, and no lump that holds something else is
    // ever written over.
    int index = screen_lump(c.dir, named, lump);
    if (index >= 0 && !wad::may_take_screen(c.dir.lumps[static_cast<size_t>(index)])) return 0;
    std::vector<uint8_t> out =
        wad::with_lump(c.bytes, c.dir, index, named ? lump.c_str() : "ENDOOM", buffer, sizeof buffer);
    saved = !out.empty() && write_file_safely(named ? file.c_str() : path, out.data(), out.size());
  } else if (c.held == Held::Refused) {
    return 0;
  } else if (c.held == Held::Nothing && !named && ends_in_wad(path)) {
    // A new WAD holds the screen as its ENDOOM lump.
    std::vector<uint8_t> out = wad::single_lump_pwad("ENDOOM", buffer, sizeof buffer);
    saved = write_file_safely(path, out.data(), out.size());
  } else {
    saved = write_file_safely(path, buffer, sizeof buffer);
  }
  if (!saved) return 0;
  set_document_baseline(buffer);
  remember_file(path);
  return 1;
}
