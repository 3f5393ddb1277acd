// The WAD directory under libFuzzer. Any bytes may come from a file; when
// the reader takes them as a WAD, every lump must lie inside them, and a
// file rebuilt with one lump replaced or added must read back with every
// other lump, its name and its bytes as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "wad/wad_directory.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "WAD invariant broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void check_inside(const wad::Directory& dir, size_t size) {
  check(std::strcmp(dir.kind, "IWAD") == 0 || std::strcmp(dir.kind, "PWAD") == 0, "kind");
  check(static_cast<uint64_t>(dir.offset) + dir.lumps.size() * wad::kEntrySize <= size, "directory inside");
  for (const wad::Lump& lump : dir.lumps) {
    check(static_cast<uint64_t>(lump.offset) + lump.size <= size, "lump inside");
    check(lump.name[8] == '\0', "name ends");
  }
}

// Replaces lump `index` (or adds one with -1) and checks the result.
void rebuild(const std::vector<uint8_t>& file, const wad::Directory& dir, int index, const char* name,
             const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out = wad::with_lump(file, dir, index, name, data.data(), data.size());
  // Fuzz inputs are far below the 2 GiB a WAD may hold.
  check(!out.empty(), "rebuilt");
  // What a save streams: the plan's size, and nothing new but the header,
  // the data and the directory; in place, the file's own size.
  wad::Rebuild plan = wad::plan_rebuild(dir, file.size(), index, name, data.size());
  check(plan.fits && plan.size == out.size(), "the plan's size is the file's");
  if (plan.in_place) {
    check(out.size() == file.size() && index >= 0 && dir.lumps[static_cast<size_t>(index)].offset == plan.lump_at,
          "in place: the lump's own place");
  } else {
    uint64_t at = 0, fresh = 0;
    for (const wad::Piece& piece : wad::rebuild_pieces(plan, data.data())) {
      check(piece.data || piece.from + piece.size <= file.size(), "old bytes from inside the old file");
      if (piece.data) fresh += piece.size;
      at += piece.size;
    }
    size_t count = dir.lumps.size() + (index < 0 ? 1 : 0);
    check(at == out.size() && fresh == wad::kHeaderSize + data.size() + count * wad::kEntrySize, "pieces");
  }
  wad::Directory again;
  check(wad::read_directory(out.data(), out.size(), again), "rebuilt file reads as a WAD");
  check_inside(again, out.size());
  check(std::strcmp(again.kind, dir.kind) == 0, "kind kept");
  size_t added = index < 0 ? 1 : 0;
  check(again.lumps.size() == dir.lumps.size() + added, "lump count");
  for (size_t i = 0; i < dir.lumps.size(); ++i) {
    const wad::Lump &old_lump = dir.lumps[i], &new_lump = again.lumps[i];
    check(std::memcmp(old_lump.name, new_lump.name, sizeof old_lump.name) == 0, "name kept in its place");
    if (static_cast<int>(i) == index) continue;
    check(old_lump.size == new_lump.size, "other lump's size kept");
    check(old_lump.size == 0 || std::memcmp(&file[old_lump.offset], &out[new_lump.offset], old_lump.size) == 0,
          "other lump's bytes kept");
  }
  const wad::Lump& changed = again.lumps[index < 0 ? dir.lumps.size() : static_cast<size_t>(index)];
  check(changed.size == data.size(), "new lump's size");
  check(data.empty() || std::memcmp(&out[changed.offset], data.data(), data.size()) == 0, "new lump's bytes");
  if (index < 0) check(wad::find_lump(again, name) >= 0, "added lump found by name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wad::Directory dir;
  if (!wad::read_directory(data, size, dir)) return 0;
  check(size >= wad::kHeaderSize, "header");
  check(wad::has_wad_mark(data, size) && wad::header_fits(data, size), "the quick look agrees");
  check(dir.lumps.size() == le32(data + 4) && dir.offset == le32(data + 8), "header fields");
  check_inside(dir, size);

  int screen = wad::find_screen_lump(dir);
  check(screen >= -1 && screen < static_cast<int>(dir.lumps.size()), "screen index");
  if (screen >= 0) check(wad::is_screen_lump_name(dir.lumps[static_cast<size_t>(screen)].name), "screen name");
  for (size_t i = 0; i < dir.lumps.size() && screen < 0; ++i) {
    check(!wad::is_screen_lump_name(dir.lumps[i].name), "a screen lump missed");
  }

  wad::Directory apart;
  check(
      wad::read_directory(data, data + wad::header_offset(data), size, apart) && apart.lumps.size() == dir.lumps.size(),
      "header and entries read apart agree");

  std::vector<uint8_t> file(data, data + size);
  // As the editor saves: the screen lump, or a new ENDOOM.
  std::vector<uint8_t> image(4000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + size);
  rebuild(file, dir, screen, "ENDOOM", image);
  // Any lump, or a new one, with data of another size: the last byte picks.
  uint8_t pick = data[size - 1];
  int index = static_cast<int>(pick % (dir.lumps.size() + 1)) - 1;
  std::vector<uint8_t> other(data, data + (pick % 64 < size ? pick % 64 : size));
  rebuild(file, dir, index, "NEWLUMP", other);
  return 0;
}
