#include "screen/endoom_file.h"

#include <unistd.h>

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
constexpr size_t kLargestWad = 0x7FFFFFFF;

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

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// A WAD is never exactly 4000 bytes, so every ENDOOM file stays one.
bool read_wad(const char* path, std::vector<uint8_t>& bytes, wad::Directory& dir) {
  long long size = regular_file_size(path);
  if (size < static_cast<long long>(wad::kHeaderSize) || size == kScreenImageBytes) return false;
  uint8_t header[wad::kHeaderSize];
  size_t got = 0;
  if (!read_file_start(path, header, sizeof header, got) || got != sizeof header) return false;
  if (std::memcmp(header, "IWAD", 4) != 0 && std::memcmp(header, "PWAD", 4) != 0) return false;
  // A picture that merely starts with the mark is not read whole to find
  // out: its header must put the directory inside the file.
  uint64_t count = le32(header + 4), offset = le32(header + 8);
  if (count > 0x7FFFFFFF || offset > 0x7FFFFFFF || offset + count * wad::kEntrySize > static_cast<uint64_t>(size)) {
    return false;
  }
  return read_whole_file(path, bytes, kLargestWad) && bytes.size() != kScreenImageBytes &&
         wad::read_directory(bytes.data(), bytes.size(), dir);
}

int screen_lump(const wad::Directory& dir, bool named, const std::string& lump) {
  return named ? wad::find_lump(dir, lump.c_str()) : wad::find_screen_lump(dir);
}

}  // namespace

int load_image(const char* path) {
  // A short file fills the image from the top-left; the rest is character
  // 0 on attribute 0.
  ScreenImage buffer = {};
  std::string file, lump;
  bool named = split_lump_name(path, file, lump);
  std::vector<uint8_t> bytes;
  wad::Directory dir;
  if (read_wad(named ? file.c_str() : path, bytes, dir)) {
    int index = screen_lump(dir, named, lump);
    if (index < 0 || dir.lumps[static_cast<size_t>(index)].size != kScreenImageBytes) return 0;
    std::memcpy(buffer, &bytes[dir.lumps[static_cast<size_t>(index)].offset], kScreenImageBytes);
  } else {
    size_t got = 0;
    if (named || !read_file_start(path, buffer, sizeof buffer, got)) return 0;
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
  std::vector<uint8_t> bytes;
  wad::Directory dir;
  if (read_wad(named ? file.c_str() : path, bytes, dir)) {
    // Into the WAD: its screen lump replaced, or an ENDOOM lump added;
    // every other lump stays as it was.
    std::vector<uint8_t> out = wad::with_lump(bytes, dir, screen_lump(dir, named, lump),
                                              named ? lump.c_str() : "ENDOOM", buffer, sizeof buffer);
    if (out.empty() || !write_file_safely(named ? file.c_str() : path, out.data(), out.size())) return 0;
  } else if (!write_file_safely(path, buffer, sizeof buffer)) {
    return 0;
  }
  set_document_baseline(buffer);
  remember_file(path);
  return 1;
}
