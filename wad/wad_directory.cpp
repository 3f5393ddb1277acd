/*
 * Reads a WAD's directory, finds lumps in it by name or by name and number, and works out the file
 * with one lump replaced or added. read_directory checks the mark, the header and the range of
 * each lump before it fills a Directory, and the later steps rely on those checks. plan_rebuild
 * chooses between overwriting a lump in place and a new layout. The new layout is header, kept old
 * bytes, new data, moved lumps, directory; the offsets it writes hold only if the parts are
 * written in the order rebuild_pieces gives.
 */
#include "wad/wad_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace wad {

// Each byte is widened to unsigned first, since shifting 0x80 by 24 would overflow an int. Values
// from 0x80000000 up come out negative, which header_fits and first_lump_outside refuse.
int32_t read_le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

namespace {

void write_le32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void put_entry(uint8_t* at, uint32_t offset, uint32_t size, const char* name) {
  write_le32(at, offset);
  write_le32(at + 4, size);
  // The zeros pad a short name; a name of eight characters fills the field and has no terminator.
  for (int i = 0; i < 8; ++i) at[8 + i] = 0;
  for (int i = 0; i < 8 && name[i]; ++i) {
    at[8 + i] = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[i])));
  }
}

// Compares without regard to case. The ninth character is compared too, so "ABCDEFGHI" does not
// match a lump named "ABCDEFGH"; a Lump's name has its zero there.
bool same_name(const char* a, const char* b) {
  for (int i = 0; i < 9; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
    if (!a[i]) return true;
  }
  return true;
}

// In order of preference: find_screen_lump takes the first of these names that the directory has,
// wherever the lump stands.
constexpr const char* kScreenLumps[] = {"ENDOOM", "ENDBOOM", "ENDTEXT", "ENDSTRF"};

}  // namespace

bool has_wad_mark(const uint8_t* data, size_t size) {
  return size >= 4 && (std::memcmp(data, "IWAD", 4) == 0 || std::memcmp(data, "PWAD", 4) == 0);
}

int32_t header_count(const uint8_t* header) { return read_le32(header + 4); }
int32_t header_offset(const uint8_t* header) { return read_le32(header + 8); }

bool header_fits(const uint8_t* header, uint64_t file_size) {
  int32_t count = header_count(header);
  int32_t offset = header_offset(header);
  // Must come before the casts: a count of -1 with offset 100 would wrap round to a sum of 84 and
  // pass.
  if (count < 0 || offset < 0) return false;
  // 64-bit sums: no count or offset can overflow past the check.
  return static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * kEntrySize <= file_size;
}

// Only for a header that header_fits accepted: a negative count would turn into a huge size.
size_t directory_bytes(const uint8_t* header) { return static_cast<size_t>(header_count(header)) * kEntrySize; }

int first_lump_outside(const uint8_t* entries, size_t count, uint64_t file_size) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = entries + i * kEntrySize;
    int32_t lump_offset = read_le32(entry);
    int32_t lump_size = read_le32(entry + 4);
    // A lump may end exactly at the file's end. An empty lump is checked as well: its offset may
    // not lie past the end.
    if (lump_offset < 0 || lump_size < 0 ||
        static_cast<uint64_t>(lump_offset) + static_cast<uint64_t>(lump_size) > file_size) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// entries must hold directory_bytes(header) bytes. dir is written only after the checks have
// passed, so on false it is left as it was.
bool read_directory(const uint8_t* header, const uint8_t* entries, uint64_t file_size, Directory& dir) {
  if (file_size < kHeaderSize || !has_wad_mark(header, kHeaderSize) || !header_fits(header, file_size)) return false;
  size_t count = static_cast<size_t>(header_count(header));
  if (first_lump_outside(entries, count, file_size) >= 0) return false;
  std::memcpy(dir.kind, header, 4);
  dir.kind[4] = '\0';
  dir.offset = static_cast<uint32_t>(header_offset(header));
  dir.lumps.clear();
  dir.lumps.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = entries + i * kEntrySize;
    Lump lump;
    lump.offset = static_cast<uint32_t>(read_le32(entry));
    lump.size = static_cast<uint32_t>(read_le32(entry + 4));
    // The eight bytes are kept as found, even those after an early zero, so plan_rebuild can write
    // them back unchanged; the ninth ends a name that fills the field.
    std::memcpy(lump.name, entry + 8, 8);
    lump.name[8] = '\0';
    dir.lumps.push_back(lump);
  }
  return true;
}

bool read_directory(const uint8_t* data, size_t size, Directory& dir) {
  // The size is checked before the header is read, and the offset before it is used as a pointer.
  // The mark is left to the other read_directory.
  if (size < kHeaderSize || !header_fits(data, size)) return false;
  return read_directory(data, data + header_offset(data), size, dir);
}

int find_lump(const Directory& dir, const char* name) {
  // Goes from the end, so the last of several lumps with the same name is the one found.
  for (size_t i = dir.lumps.size(); i-- > 0;) {
    if (same_name(dir.lumps[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

int find_nth_lump(const Directory& dir, const char* name, int nth) {
  // Counts from 1 at the front: among A, B, A the second A is index 2. An nth of 0 or less finds
  // nothing.
  for (size_t i = 0; i < dir.lumps.size() && nth > 0; ++i) {
    if (same_name(dir.lumps[i].name, name) && --nth == 0) return static_cast<int>(i);
  }
  return -1;
}

int count_lumps(const Directory& dir, const char* name) {
  int count = 0;
  for (const Lump& lump : dir.lumps) count += same_name(lump.name, name) ? 1 : 0;
  return count;
}

// The reverse of find_nth_lump: for index 2 of A, B, A it gives 2. index must be a valid place in
// the directory.
int lump_number(const Directory& dir, int index) {
  const char* name = dir.lumps[static_cast<size_t>(index)].name;
  int number = 0;
  for (size_t i = 0; i <= static_cast<size_t>(index); ++i) number += same_name(dir.lumps[i].name, name) ? 1 : 0;
  return number;
}

int find_screen_lump(const Directory& dir) {
  for (const char* name : kScreenLumps) {
    int index = find_lump(dir, name);
    if (index >= 0) return index;
  }
  return -1;
}

bool is_screen_lump_name(const char* name) {
  for (const char* screen : kScreenLumps) {
    if (same_name(screen, name)) return true;
  }
  return false;
}

bool may_take_screen(const Lump& lump) { return is_screen_lump_name(lump.name) || lump.size == kScreenBytes; }

bool valid_lump_name(const char* name) {
  size_t length = std::strlen(name);
  if (length == 0 || length > 8) return false;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[i])));
    // Neither '#' nor ':' is allowed in a name, which lets parse_lump_ref and split_lump_name use
    // them as separators.
    if (!std::isalnum(c) && !std::strchr("[]-_\\", c)) return false;
  }
  return true;
}

std::string printable_lump_name(const char* name) {
  std::string out;
  for (int i = 0; i < 8 && name[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return out;
}

// "ENDOOM#2" gives ENDOOM and 2; without a number nth is 0, which is why "#0" is refused. name and
// nth are overwritten even when the result is false.
bool parse_lump_ref(const char* text, std::string& name, int& nth) {
  const char* hash = std::strchr(text, '#');
  name.assign(text, hash ? static_cast<size_t>(hash - text) : std::strlen(text));
  nth = 0;
  if (!valid_lump_name(name.c_str())) return false;
  if (!hash) return true;
  // 1 to 9 digits, no leading zero: a number that is surely an int.
  const char* digits = hash + 1;
  size_t length = std::strlen(digits);
  if (length == 0 || length > 9 || digits[0] == '0') return false;
  for (size_t i = 0; i < length; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(digits[i]))) return false;
    nth = nth * 10 + (digits[i] - '0');
  }
  return true;
}

int find_lump_ref(const Directory& dir, const char* ref) {
  std::string name;
  int nth = 0;
  if (!parse_lump_ref(ref, name, nth)) return -1;
  // With duplicates the two forms differ: a bare name means the last such lump, while "#1" means
  // the first.
  return nth ? find_nth_lump(dir, name.c_str(), nth) : find_lump(dir, name.c_str());
}

// An index means replace that lump, -1 means add one called name, as plan_rebuild takes them.
// kNoSuchLump stands for a malformed reference or a numbered lump that is not there, since a
// number cannot name a lump to add.
int screen_destination(const Directory& dir, const std::string& ref, std::string& name) {
  if (ref.empty()) {
    name = "ENDOOM";
    return find_screen_lump(dir);
  }
  int nth = 0;
  if (!parse_lump_ref(ref.c_str(), name, nth)) return kNoSuchLump;
  int index = nth ? find_nth_lump(dir, name.c_str(), nth) : find_lump(dir, name.c_str());
  return index < 0 && nth ? kNoSuchLump : index;
}

bool split_lump_name(const char* path, std::string& file, std::string& lump) {
  // A path that exists is taken whole, colon or not. Otherwise the last colon divides:
  // "a:b.wad:ENDOOM#2" gives "a:b.wad" and "ENDOOM#2". The outputs are set only on success.
  if (access(path, F_OK) == 0) return false;
  const char* colon = std::strrchr(path, ':');
  std::string name;
  int nth = 0;
  if (!colon || colon == path || !parse_lump_ref(colon + 1, name, nth)) return false;
  file.assign(path, colon);
  lump = colon + 1;
  return true;
}

namespace {

// Bytes 4-11: the lump count and directory offset, rewritten whenever the
// directory moves.
bool overlaps_header_fields(const Lump& lump) {
  // A lump at offset 0 with 4 bytes covers only the mark and may stay; one at offset 8 with 10
  // bytes has to move.
  return lump.size && lump.offset < kHeaderSize && lump.offset + lump.size > 4;
}

// Overwriting such a lump in place would break the file itself.
bool overlaps_header_or_directory(const Directory& dir, const Lump& lump) {
  uint64_t end = static_cast<uint64_t>(lump.offset) + lump.size;
  uint64_t dir_end = static_cast<uint64_t>(dir.offset) + dir.lumps.size() * kEntrySize;
  return lump.size && (lump.offset < kHeaderSize || (lump.offset < dir_end && dir.offset < end));
}

// Writing over shared bytes would change the other lump as well. The 32-bit sums cannot wrap,
// because read_directory admits only offsets and sizes below 2^31.
bool shares_bytes(const Directory& dir, int index) {
  const Lump& own = dir.lumps[static_cast<size_t>(index)];
  for (size_t i = 0; i < dir.lumps.size(); ++i) {
    const Lump& other = dir.lumps[i];
    if (static_cast<int>(i) == index || other.size == 0) continue;
    if (other.offset < own.offset + own.size && own.offset < other.offset + other.size) return true;
  }
  return false;
}

}  // namespace

namespace {

// The spans, sorted and with touching or overlapping ones joined.
std::vector<Span> joined(std::vector<Span> spans) {
  // Once sorted, a span can only meet the last one put out. 10-30, 15-20 and 30-40 become 10-40;
  // the max keeps the inner span from shortening the outer.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  std::vector<Span> out;
  for (const Span& s : spans) {
    if (s.size == 0) continue;
    if (!out.empty() && s.from <= out.back().from + out.back().size) {
      uint64_t end = std::max(out.back().from + out.back().size, s.from + s.size);
      out.back().size = end - out.back().from;
    } else {
      out.push_back(s);
    }
  }
  return out;
}

// What of `from` (joined spans) lies outside every one of `holes` (joined).
std::vector<Span> without(const std::vector<Span>& from, const std::vector<Span>& holes) {
  std::vector<Span> out;
  size_t h = 0;
  for (const Span& s : from) {
    uint64_t at = s.from, end = s.from + s.size;
    while (h < holes.size() && holes[h].from + holes[h].size <= at) ++h;
    // k runs ahead while h stays, since a hole may reach into the next span too. From 12-100 with
    // holes 20-30 and 90-120, what remains is 12-20 and 30-90.
    for (size_t k = h; k < holes.size() && holes[k].from < end; ++k) {
      if (holes[k].from > at) out.push_back({at, holes[k].from - at});
      at = std::max(at, holes[k].from + holes[k].size);
    }
    if (at < end) out.push_back({at, end - at});
  }
  return out;
}

// The old bytes no one needs any more: the old directory's and the replaced
// lump's, where no other lump shares them; never the header's.
std::vector<Span> dropped_bytes(const Directory& dir, uint64_t file_size, int index) {
  auto clipped = [&](uint64_t from, uint64_t size) {
    uint64_t begin = std::max<uint64_t>(from, kHeaderSize), end = std::min(from + size, file_size);
    // A range wholly in the header or past the file's end becomes size 0, which joined leaves out.
    return begin < end ? Span{begin, end - begin} : Span{begin, 0};
  };
  std::vector<Span> unneeded = {clipped(dir.offset, dir.lumps.size() * kEntrySize)};
  if (index >= 0) {
    const Lump& lump = dir.lumps[static_cast<size_t>(index)];
    unneeded.push_back(clipped(lump.offset, lump.size));
  }
  std::vector<Span> needed;
  for (size_t i = 0; i < dir.lumps.size(); ++i) {
    if (static_cast<int>(i) != index) needed.push_back({dir.lumps[i].offset, dir.lumps[i].size});
  }
  // If the replaced lump is 100-200 and another uses 150-250, only 100-150 is dropped.
  return without(joined(unneeded), joined(needed));
}

// Where an old offset lands once the dropped bytes before it are gone.
uint64_t new_offset(const std::vector<Span>& dropped, uint64_t offset) {
  uint64_t gone = 0;
  for (const Span& d : dropped) {
    // The spans are sorted, so the first one at or past the offset ends the count. With 100-150
    // dropped, 250 becomes 200, and an offset of 120 inside the gap lands on 100.
    if (d.from >= offset) break;
    gone += std::min(d.from + d.size, offset) - d.from;
  }
  return offset - gone;
}

}  // namespace

Rebuild plan_rebuild(const Directory& dir, uint64_t file_size, int index, const char* name, size_t data_size) {
  Rebuild plan;
  plan.data_size = data_size;
  if (index >= 0) {
    const Lump& lump = dir.lumps[static_cast<size_t>(index)];
    // With the same size, neither the header nor the directory needs a change, so the data can go
    // over the old bytes, provided nothing else lies on them.
    if (lump.size == data_size && !shares_bytes(dir, index) && !overlaps_header_or_directory(dir, lump)) {
      plan.fits = true;
      plan.in_place = true;
      plan.lump_at = lump.offset;
      plan.size = file_size;
      return plan;
    }
  }
  std::vector<Span> dropped = dropped_bytes(dir, file_size, index);
  if (file_size > kHeaderSize) plan.kept = without({{kHeaderSize, file_size - kHeaderSize}}, dropped);
  // Take lumps A at 12-112 and B at 112-162 and a directory at 162-194, with A replaced by 80
  // bytes. B's 50 bytes are kept and move to 12, the new data goes to 62, the directory to 142,
  // and the file is 174 bytes long.
  uint64_t data_at = kHeaderSize;
  for (const Span& s : plan.kept) data_at += s.size;
  // A lump that overlaps the header's count and offset would change with
  // them: its bytes are copied after the new data.
  uint64_t moved_at = data_at + data_size;
  for (size_t i = 0; i < dir.lumps.size(); ++i) {
    if (static_cast<int>(i) != index && overlaps_header_fields(dir.lumps[i])) {
      plan.moved.push_back(dir.lumps[i]);
      moved_at += dir.lumps[i].size;
    }
  }
  uint64_t dir_at = moved_at;
  size_t count = dir.lumps.size() + (index < 0 ? 1 : 0);
  plan.size = dir_at + count * kEntrySize;
  // Checked before the offsets are narrowed to 32 bits. Callers must look at fits before they use
  // the plan.
  if (plan.size > kLargestWad) return plan;
  plan.fits = true;

  std::memcpy(plan.header, dir.kind, 4);
  write_le32(plan.header + 4, static_cast<uint32_t>(count));
  write_le32(plan.header + 8, static_cast<uint32_t>(dir_at));
  plan.directory.resize(count * kEntrySize);
  // Starts again for a second walk in the order that filled plan.moved, so each entry gets the
  // offset where rebuild_pieces puts that lump's copy.
  moved_at = data_at + data_size;
  for (size_t i = 0; i < dir.lumps.size(); ++i) {
    const Lump& lump = dir.lumps[i];
    uint8_t* at = &plan.directory[i * kEntrySize];
    uint64_t offset = new_offset(dropped, lump.offset);
    uint32_t size = lump.size;
    if (static_cast<int>(i) == index) {
      offset = data_at;
      size = static_cast<uint32_t>(data_size);
    } else if (overlaps_header_fields(lump)) {
      offset = moved_at;
      moved_at += lump.size;
    }
    write_le32(at, static_cast<uint32_t>(offset));
    write_le32(at + 4, size);
    // Each entry's name bytes stay as they were, the replaced one's too.
    std::memcpy(at + 8, lump.name, 8);
  }
  if (index < 0) {
    // Added at the end, so the old lumps keep their indexes and find_lump finds the new one first.
    put_entry(&plan.directory[dir.lumps.size() * kEntrySize], static_cast<uint32_t>(data_at),
              static_cast<uint32_t>(data_size), name);
  }
  return plan;
}

// A piece with null data is copied from the old file at its offset. The others point into plan and
// data, which must outlive the result. Not for an in-place plan, whose header is not filled in.
std::vector<Piece> rebuild_pieces(const Rebuild& plan, const uint8_t* data) {
  std::vector<Piece> pieces;
  pieces.push_back({plan.header, 0, kHeaderSize});
  for (const Span& s : plan.kept) pieces.push_back({nullptr, s.from, s.size});
  if (plan.data_size) pieces.push_back({data, 0, plan.data_size});
  for (const Lump& lump : plan.moved) pieces.push_back({nullptr, lump.offset, lump.size});
  if (!plan.directory.empty()) pieces.push_back({plan.directory.data(), 0, plan.directory.size()});
  return pieces;
}

std::vector<uint8_t> with_lump(const std::vector<uint8_t>& file, const Directory& dir, int index, const char* name,
                               const uint8_t* data, size_t size) {
  Rebuild plan = plan_rebuild(dir, file.size(), index, name, size);
  if (!plan.fits) return {};
  std::vector<uint8_t> out;
  if (plan.in_place) {
    out = file;
    // An empty lump may stand at the file's very end, where out has no element to take the address
    // of.
    if (size) std::memcpy(&out[plan.lump_at], data, size);
    return out;
  }
  out.reserve(plan.size);
  for (const Piece& piece : rebuild_pieces(plan, data)) {
    const uint8_t* from = piece.data ? piece.data : file.data() + piece.from;
    out.insert(out.end(), from, from + piece.size);
  }
  return out;
}

std::vector<uint8_t> single_lump_pwad(const char* name, const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(kHeaderSize + size + kEntrySize);
  std::memcpy(out.data(), "PWAD", 4);
  write_le32(&out[4], 1);
  // The directory follows the data: 4000 bytes of data put it at 4012.
  write_le32(&out[8], static_cast<uint32_t>(kHeaderSize + size));
  if (size) std::memcpy(&out[kHeaderSize], data, size);
  put_entry(&out[kHeaderSize + size], static_cast<uint32_t>(kHeaderSize), static_cast<uint32_t>(size), name);
  return out;
}

}  // namespace wad
