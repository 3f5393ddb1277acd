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
// Offsets in a WAD are signed 32-bit: no WAD is larger.
constexpr uint64_t kLargestWad = 0x7FFFFFFF;

struct Lump {
  uint32_t offset;
  uint32_t size;
  char name[9];  // the directory's 8 name bytes as they are, and a zero
};

struct Directory {
  char kind[5];          // "IWAD" or "PWAD"
  uint32_t offset;       // of the directory in the file
  std::vector<Lump> lumps;
};

// A WAD's numbers: 32-bit little-endian, signed as the file has them.
int32_t read_le32(const uint8_t* p);

// The mark a WAD starts with: "IWAD" or "PWAD".
bool has_wad_mark(const uint8_t* data, size_t size);
// The header's lump count and directory offset, signed as the file has them.
int32_t header_count(const uint8_t* header);
int32_t header_offset(const uint8_t* header);
// Whether the header's lump count and directory offset put the directory
// inside a file of this size; cheap enough to ask before reading it.
bool header_fits(const uint8_t* header, uint64_t file_size);
// The bytes the directory takes, once header_fits said yes.
size_t directory_bytes(const uint8_t* header);

// The first of `count` directory entries whose lump does not lie inside a
// file of this size (a negative offset or size included), or -1.
int first_lump_outside(const uint8_t* entries, size_t count, uint64_t file_size);

// The directory from the header and its directory_bytes(header) entry
// bytes, for a file of file_size bytes; false unless the header fits and
// every lump lies inside the file.
bool read_directory(const uint8_t* header, const uint8_t* entries, uint64_t file_size, Directory& dir);
// The same on the whole file in memory: true when the bytes are a WAD.
bool read_directory(const uint8_t* data, size_t size, Directory& dir);

// Index of the lump of that name (case-insensitive), or -1. Of several,
// the last in the directory: the game looks names up from the end, so a
// later lump hides an earlier one of the same name.
int find_lump(const Directory& dir, const char* name);
// The nth (from 1) lump of that name in directory order, or -1.
int find_nth_lump(const Directory& dir, const char* name, int nth);
// How many lumps have that name.
int count_lumps(const Directory& dir, const char* name);
// Which of the lumps of its name the lump at index is (from 1).
int lump_number(const Directory& dir, int index);
// The text-screen lump the game shows: the last lump of the first of
// ENDOOM, ENDBOOM, ENDTEXT, ENDSTRF that the WAD has; or -1.
int find_screen_lump(const Directory& dir);
bool is_screen_lump_name(const char* name);
// Whether a screen may be written over the lump: a text-screen lump of any
// size, or one that already holds 4000 bytes. Any other lump (a palette, a
// map marker) would be lost under it.
bool may_take_screen(const Lump& lump);

// A lump name as the directory stores it: upper case, at most 8
// characters of A-Z, 0-9 and [ ] - _ \; false when the name can't be one.
bool valid_lump_name(const char* name);
// A directory's name bytes as they can be printed: bytes outside printable
// ASCII as '?'.
std::string printable_lump_name(const char* name);

// A lump asked for as NAME (the last of that name) or NAME#N (the nth of
// that name, from 1): the name and N (0 for the last); false when the text
// is neither.
bool parse_lump_ref(const char* text, std::string& name, int& nth);
// The lump NAME or NAME#N stands for, or -1 (none of that name, or N past
// their count).
int find_lump_ref(const Directory& dir, const char* ref);

// Where a screen is written, as the editor saves and `endoom insert` puts
// it: for NAME#N the nth lump of that name, for NAME the last of that
// name, for an empty ref the text-screen lump the game shows; -1 where
// there is none, and a new lump `name` is to be added (NAME, or ENDOOM
// for an empty ref); kNoSuchLump for NAME#N past their count or a ref
// that is no lump name, where nothing is added.
constexpr int kNoSuchLump = -2;
int screen_destination(const Directory& dir, const std::string& ref, std::string& name);

// FILE:LUMP names the lump LUMP (NAME or NAME#N) of the WAD FILE, but only
// when no file has the whole name and LUMP is a valid lump name.
bool split_lump_name(const char* path, std::string& file, std::string& lump);

// A stretch of the old file: its offset and length.
struct Span {
  uint64_t from;
  uint64_t size;
};

// How a file of file_size bytes is rebuilt with lump `index` holding
// data_size new bytes, or (index -1) a lump `name` added at the end of the
// directory. A lump that keeps its size and shares its bytes with nothing
// else is written in place. Otherwise a new header comes first, then the
// old file's bytes in their order, less those only the old directory or
// the replaced lump held (so a rewrite leaves no dead gap, and a WAD whose
// directory is last keeps every lump where it was), then the new data, the
// bytes of any lump that overlapped the header's count and offset, and the
// new directory. Every other lump, every entry's name bytes and the
// directory order stay.
struct Rebuild {
  bool fits = false;       // false: the WAD would pass the 2 GiB it can hold
  bool in_place = false;
  uint32_t lump_at = 0;    // in place: where the new bytes go
  size_t data_size = 0;
  uint8_t header[kHeaderSize] = {};
  std::vector<Span> kept;   // the old bytes after the header that stay, in order
  std::vector<Lump> moved;  // old places of the bytes copied after the data
  std::vector<uint8_t> directory;
  uint64_t size = 0;        // of the rebuilt file
};
Rebuild plan_rebuild(const Directory& dir, uint64_t file_size, int index, const char* name, size_t data_size);

// A stretch of the rebuilt file: new bytes, or (data null) `size` bytes of
// the old file from `from`.
struct Piece {
  const uint8_t* data;
  uint64_t from;
  uint64_t size;
};
// The rebuilt file, front to back (not for one written in place); the
// pieces point into the plan and `data`.
std::vector<Piece> rebuild_pieces(const Rebuild& plan, const uint8_t* data);

// The whole file in memory with lump `index` holding `data` instead, or
// with index -1 a lump `name` added; empty when it would not fit.
std::vector<uint8_t> with_lump(const std::vector<uint8_t>& file, const Directory& dir, int index,
                               const char* name, const uint8_t* data, size_t size);

// A new PWAD holding just this lump.
std::vector<uint8_t> single_lump_pwad(const char* name, const uint8_t* data, size_t size);

}  // namespace wad
