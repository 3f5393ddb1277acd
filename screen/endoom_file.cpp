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
#include "wad/wad_file.h"

namespace {

int no_screen_found = 0;

// What a name holds, as loading and saving see it.
enum class Held { Nothing, Picture, Wad, Refused };

// A WAD stays open while it is loaded from or saved into: only its header,
// its directory and the lumps asked for are read, whatever its size.
struct Contents {
  Held held = Held::Refused;
  ScreenImage start = {};  // the first 4000 bytes; zero past a short file's end
  int fd = -1;
  uint64_t size = 0;
  wad::Directory dir;
  Contents() = default;
  Contents(const Contents&) = delete;
  Contents& operator=(const Contents&) = delete;
  ~Contents() {
    if (fd >= 0) close(fd);
  }
};

// A file is a WAD when it starts with IWAD or PWAD and is not 4000 bytes
// long (so every ENDOOM file stays one). Its directory must then be sound,
// or the file is refused: never read as a picture, never written over. A
// picture that merely starts with the mark is not read on to find out.
void examine(const char* path, Contents& c) {
  long long size = 0;
  c.fd = open_regular_file(path, size);
  if (c.fd < 0) {
    c.held = errno == ENOENT ? Held::Nothing : Held::Refused;
    return;
  }
  c.size = static_cast<uint64_t>(size);
  size_t got = 0;
  bool read_failed = false;
  if (!read_up_to(c.fd, c.start, sizeof c.start, got)) {
    c.held = Held::Refused;
  } else if (size == pc::kVideoBytes || !wad::has_wad_mark(c.start, got)) {
    c.held = Held::Picture;
  } else if (got != std::min<uint64_t>(c.size, sizeof c.start)) {
    c.held = Held::Refused;  // it changed size while being read
  } else {
    c.held = wad::wad_problem(c.fd, c.size, c.dir, read_failed).empty() ? Held::Wad : Held::Refused;
  }
}

int screen_lump(const wad::Directory& dir, bool named, const std::string& lump) {
  return named ? wad::find_lump(dir, lump.c_str()) : wad::find_screen_lump(dir);
}

bool ends_in_wad(const char* path) {
  size_t length = std::strlen(path);
  return length >= 4 && strcasecmp(path + length - 4, ".wad") == 0;
}

// A lump of the same size is written in place; anything else rewrites the
// file through the safe save, the other lumps streamed from the old one.
bool save_into_wad(const Contents& c, const char* path, int index, const char* name, const ScreenImage& image) {
  wad::Rebuild plan = wad::plan_rebuild(c.dir, c.size, index, name, sizeof image);
  if (!plan.fits) return false;
  if (plan.in_place) return write_in_place(path, c.fd, c.size, plan.lump_at, image, sizeof image);
  std::vector<SavePart> parts;
  for (const wad::Piece& piece : wad::rebuild_pieces(plan, image)) {
    parts.push_back({piece.data, piece.from, piece.size});
  }
  return write_file_safely(path, c.fd, parts.data(), parts.size(), nullptr);
}

}  // namespace

int load_found_no_screen() { return no_screen_found; }

int load_image(const char* path) {
  no_screen_found = 0;
  // A short file fills the image from the top-left; the rest is character
  // 0 on attribute 0.
  ScreenImage buffer = {};
  std::string file, lump;
  bool named = wad::split_lump_name(path, file, lump);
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
    if (!wad::read_at(c.fd, found.offset, buffer, std::min<size_t>(found.size, sizeof buffer))) return 0;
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
  bool named = wad::split_lump_name(path, file, lump);
  Contents c;
  examine(named ? file.c_str() : path, c);
  bool saved = false;
  if (c.held == Held::Wad) {
    // Into the WAD: its screen lump replaced, or a new lump added; every
    // other lump stays as it was, and no lump that holds something else is
    // ever written over.
    int index = screen_lump(c.dir, named, lump);
    if (index >= 0 && !wad::may_take_screen(c.dir.lumps[static_cast<size_t>(index)])) return 0;
    saved = save_into_wad(c, named ? file.c_str() : path, index, named ? lump.c_str() : "ENDOOM", buffer);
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
