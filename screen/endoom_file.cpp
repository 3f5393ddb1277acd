#include "screen/endoom_file.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "art/art_import.h"
#include "art/sauce_reader.h"
#include "console/console.h"
#include "mouse/mouse.h"
#include "picture/convert.h"
#include "screen/screen_image.h"
#include "screen/document_baseline.h"
#include "screen/file_io.h"
#include "screen/file_name.h"
#include "screen/file_record.h"
#include "screen/made_up_name.h"
#include "screen/wad_on_disk.h"
#include "wad/wad_directory.h"
#include "wad/wad_file.h"

namespace {

int no_screen_found = 0;
std::string loaded_as;
// Why the last load of a picture failed; empty for any other failure.
std::string picture_failure;

// What a name holds, as loading and saving see it.
enum class Held { Nothing, Picture, Wad, Refused };

// A WAD stays open while it is loaded from or saved into: only its header,
// its directory and the lumps asked for are read, whatever its size.
struct Contents {
  Held held = Held::Refused;
  int lock_error = 0;  // why the write lock was not taken
  ScreenImage start = {};  // the first 4000 bytes; zero past a short file's end
  OpenedFile file;
};

// A file is a WAD when it starts with IWAD or PWAD and is not 4000 bytes
// long (so every ENDOOM file stays one). Its directory must then be sound,
// or the file is refused: never read as a picture, never written over. A
// picture that merely starts with the mark is not read on to find out.
// For a save, the file's write lock is taken before anything is read.
void examine(const char* path, Contents& c, bool for_writing = false) {
  int error = open_file(path, c.file, for_writing);
  if (error != 0) {
    c.held = error == ENOENT && c.file.fd < 0 ? Held::Nothing : Held::Refused;
    if (c.file.fd >= 0) c.lock_error = error;
    return;
  }
  size_t got = 0;
  bool read_failed = false;
  if (!wad::read_up_to(c.file.fd, 0, c.start, sizeof c.start, got)) {
    c.held = Held::Refused;
  } else if (c.file.size == pc::kVideoBytes || !wad::has_wad_mark(c.start, got)) {
    c.held = Held::Picture;
  } else if (got != std::min<uint64_t>(c.file.size, sizeof c.start)) {
    c.held = Held::Refused;  // it changed size while being read
  } else {
    c.held = read_wad(c.file, read_failed, c.start, got).empty() ? Held::Wad : Held::Refused;
  }
}

// Art is told by its XBin mark, by a SAUCE record as its last bytes, or by
// its name. 1 when it is art, 0 when not, -1 when its end can't be read.
int is_art(const Contents& c, const char* path) {
  uint8_t tail[art::kSauceSize];
  size_t tail_size = static_cast<size_t>(std::min<uint64_t>(c.file.size, sizeof tail));
  const uint8_t* end = tail;
  if (c.file.size > sizeof c.start) {
    if (!wad::read_at(c.file.fd, c.file.size - tail_size, tail, tail_size)) return -1;
  } else {
    end = c.start + (c.file.size - tail_size);  // the whole file is in start
  }
  return art::opens_as_art(c.start, std::min<size_t>(c.file.size, sizeof c.start), end, tail_size, path) ? 1 : 0;
}

// The whole file read and imported; false when it is too large to be art,
// can't be read or holds no picture.
bool import_art_file(const Contents& c, const char* path, ScreenImage& buffer) {
  if (c.file.size > art::kLargestArt) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(c.file.size));
  if (!wad::read_at(c.file.fd, 0, bytes.data(), bytes.size())) return false;
  art::Imported imported = art::import_art(bytes.data(), bytes.size(), path, {});
  if (!imported.error.empty()) return false;
  std::memcpy(buffer, imported.screen.data(), sizeof buffer);
  return true;
}

// A PNG, JPEG or GIF, read whole and converted with the defaults into
// columns x rows cells; the reason when it is too large or can't be read.
std::string convert_picture_cells(const Contents& c, int columns, int rows, std::vector<uint8_t>& cells) {
  if (c.file.size > picture::kLargestFile) return "the file is over 64 MiB, too large for a picture";
  try {
    std::vector<uint8_t> bytes(static_cast<size_t>(c.file.size));
    if (!wad::read_at(c.file.fd, 0, bytes.data(), bytes.size())) return std::strerror(errno);
    picture::Converted converted = picture::convert_picture_file(bytes.data(), bytes.size(), columns, rows, {});
    if (!converted.error.empty()) return converted.error;
    cells = std::move(converted.cells);
  } catch (const std::bad_alloc&) {
    return "not enough memory for the picture";
  }
  return "";
}

bool convert_picture_file(const Contents& c, ScreenImage& buffer) {
  std::vector<uint8_t> cells;
  picture_failure = convert_picture_cells(c, 80, 25, cells);
  if (!picture_failure.empty() || cells.size() != sizeof buffer) return false;
  std::memcpy(buffer, cells.data(), sizeof buffer);
  return true;
}

// The art's (or picture's) name with .bin in place of its ending, so that
// a save never writes over it; art that already ends in .bin gets
// .screen.bin.
std::string screen_name_for(const char* art_name) {
  std::string name = art_name;
  size_t slash = name.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.rfind('.');
  // A dot that starts the file's name (".ans") is no ending.
  std::string stem = dot != std::string::npos && dot > base ? name.substr(0, dot) : name;
  std::string out = stem + ".bin";
  return strcasecmp(out.c_str(), art_name) == 0 ? stem + ".screen.bin" : out;
}

// The lump a name stands for: LUMP (the last of that name), LUMP#N, or the
// text-screen lump the game shows.
int screen_lump(const wad::Directory& dir, bool named, const std::string& lump) {
  return named ? wad::find_lump_ref(dir, lump.c_str()) : wad::find_screen_lump(dir);
}

// LUMP#N names a lump that must be there; a plain LUMP may be added.
bool numbered(const std::string& lump) { return lump.find('#') != std::string::npos; }

bool ends_in_wad(const char* path) {
  size_t length = std::strlen(path);
  return length >= 4 && strcasecmp(path + length - 4, ".wad") == 0;
}

}  // namespace

int load_found_no_screen() { return no_screen_found; }

const char* loaded_name() { return loaded_as.c_str(); }

const char* load_failure_reason() { return picture_failure.c_str(); }

std::string picture_cells(const char* path, int columns, int rows, std::vector<uint8_t>& cells) {
  Contents c;
  examine(path, c);
  if (c.held == Held::Nothing) return "there is no such file";
  if (c.held != Held::Picture || picture::kind_of(c.start, c.file.size) == picture::Kind::None)
    return c.file.fd < 0 ? "the file can't be opened" : "not a PNG, JPEG or GIF picture";
  return convert_picture_cells(c, columns, rows, cells);
}

int load_image(const char* path) {
  no_screen_found = 0;
  picture_failure.clear();
  // A short file fills the image from the top-left; the rest is character
  // 0 on attribute 0.
  ScreenImage buffer = {};
  std::string file, lump;
  bool named = wad::split_lump_name(path, file, lump);
  Contents c;
  examine(named ? file.c_str() : path, c);
  std::string name = path;
  if (c.held == Held::Wad) {
    int index = screen_lump(c.file.dir, named, lump);
    if (index < 0) {
      no_screen_found = wad::find_screen_lump(c.file.dir) < 0 &&
                        (!named || (!numbered(lump) && wad::is_screen_lump_name(lump.c_str())));
      return 0;
    }
    const wad::Lump& found = c.file.dir.lumps[static_cast<size_t>(index)];
    // What could not be saved back is not loaded either.
    if (!wad::may_take_screen(found)) return 0;
    // A text-screen lump of another size (a record after the screen, or a
    // short one) is read like a file of that size.
    if (!wad::read_at(c.file.fd, found.offset, buffer, std::min<size_t>(found.size, sizeof buffer))) return 0;
  } else if (c.held == Held::Picture && !named) {
    // A picture is told by its content, before art's names.
    bool drawn = picture::kind_of(c.start, c.file.size) != picture::Kind::None;
    int art = drawn ? 0 : is_art(c, path);
    if (art < 0) return 0;
    if (drawn) {
      name = screen_name_for(path);
      if (!FileName::fits(name.c_str())) return 0;
      if (!convert_picture_file(c, buffer)) return 0;
    } else if (art == 0) {
      std::memcpy(buffer, c.start, sizeof buffer);
    } else {
      name = screen_name_for(path);
      if (!FileName::fits(name.c_str()) || !import_art_file(c, path, buffer)) return 0;
    }
  } else {
    return 0;
  }
  mouse_hide();
  restore_screen(buffer);
  mouse_show();
  set_document_baseline(buffer);
  if (name == path) {
    remember_file(path);
    forget_made_up_name();
  } else {
    // Art goes under a name of the editor's making; a file that has it
    // already was not read, so it is not remembered as this document's.
    forget_file();
    note_made_up_name(name.c_str());
  }
  loaded_as = name;
  return 1;
}

namespace {

SaveOutcome save(const char* path, const RememberedFile* expected) {
  ScreenImage buffer;
  mouse_hide();
  save_screen(buffer);
  mouse_show();
  if (!path[0]) return kSaveFailed;

  std::string file, lump;
  bool named = wad::split_lump_name(path, file, lump);
  Contents c;
  // Its lock is held until the screen is written.
  examine(named ? file.c_str() : path, c, true);
  if (c.lock_error == kFileBusy) return kSaveBusy;
  if (c.lock_error == kFileReplaced) return kSaveChanged;
  if (expected) {
    RememberedFile now;
    file_on_disk(path, now);
    if (!same_remembered_file(now, *expected)) return kSaveChanged;
  }
  bool saved = false;
  if (c.held == Held::Wad) {
    // Into the WAD: its screen lump replaced, or a new lump added; every
    // other lump stays as it was, and no lump that holds something else is
    // ever written over.
    std::string name;
    int index = wad::screen_destination(c.file.dir, named ? lump : "", name);
    if (index == wad::kNoSuchLump) return kSaveFailed;
    if (index >= 0 && !wad::may_take_screen(c.file.dir.lumps[static_cast<size_t>(index)])) return kSaveFailed;
    saved = put_screen(c.file, index, name.c_str(), buffer, sizeof buffer, nullptr);
  } else if (c.held == Held::Refused) {
    return kSaveFailed;
  } else if (c.held == Held::Nothing && !named && ends_in_wad(path)) {
    // A new WAD holds the screen as its ENDOOM lump.
    std::vector<uint8_t> out = wad::single_lump_pwad("ENDOOM", buffer, sizeof buffer);
    saved = write_file_safely(path, out.data(), out.size());
  } else {
    saved = write_file_safely(path, buffer, sizeof buffer);
  }
  if (!saved) return errno == kFileBusy ? kSaveBusy : errno == kFileReplaced ? kSaveChanged : kSaveFailed;
  set_document_baseline(buffer);
  remember_file(path);
  // Written by this editor, the name is the document's own now.
  if (is_made_up_name(path)) forget_made_up_name();
  return kSaved;
}

}  // namespace

int save_image(const char* path) { return save(path, nullptr) == kSaved ? 1 : 0; }

SaveOutcome save_image_expecting(const char* path, const RememberedFile& expected) { return save(path, &expected); }
