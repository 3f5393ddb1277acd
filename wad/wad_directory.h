// The lump directory of WAD files: read without trusting the file, and the
// file rebuilt with one lump replaced or added.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wad {

constexpr size_t kHeaderSize = 12;
constexpr size_t kEntrySize = 16;
// A text screen: 80x25 cells of a character and an attribute byte.
constexpr size_t kScreenBytes = 4000;

struct Lump {
  uint32_t offset;
  uint32_t size;
  char name[9];  // up to 8 characters and a zero
};

struct Directory {
  char kind[5];          // "IWAD" or "PWAD"
  uint32_t offset;       // of the directory in the file
  std::vector<Lump> lumps;
};

// The mark a WAD starts with: "IWAD" or "PWAD".
bool has_wad_mark(const uint8_t* data, size_t size);
// Whether the header's lump count and directory offset put the directory
// inside a file of this size; cheap enough to ask before reading it whole.
bool header_fits(const uint8_t* header, uint64_t file_size);

// True when the bytes are a WAD: "IWAD" or "PWAD", a lump count and
// directory offset within the file, every lump inside the file.
bool read_directory(const uint8_t* data, size_t size, Directory& dir);

// Index of the lump of that name (case-insensitive), or -1.
int find_lump(const Directory& dir, const char* name);
// The first text-screen lump: ENDOOM, ENDBOOM, ENDTEXT, ENDSTRF; or -1.
int find_screen_lump(const Directory& dir);
bool is_screen_lump_name(const char* name);
// Whether a screen may be written over the lump: a text-screen lump of any
// size, or one that already holds 4000 bytes. Any other lump (a palette, a
// map marker) would be lost under it.
bool may_take_screen(const Lump& lump);

// A lump name as the directory stores it: upper case, at most 8
// characters of A-Z, 0-9 and [ ] - _ \; false when the name can't be one.
bool valid_lump_name(const char* name);

// The whole file with lump `index` holding `data` instead; with index -1 a
// lump `name` is added at the end of the directory. Every other lump and
// the directory order stay byte for byte.
std::vector<uint8_t> with_lump(const std::vector<uint8_t>& file, const Directory& dir, int index,
                               const char* name, const uint8_t* data, size_t size);

// A new PWAD holding just this lump.
std::vector<uint8_t> single_lump_pwad(const char* name, const uint8_t* data, size_t size);

}  // namespace wad
