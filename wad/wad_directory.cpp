#include "wad/wad_directory.h"

#include <cctype>
#include <cstring>

namespace wad {
namespace {

int32_t read_le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void write_le32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void put_entry(std::vector<uint8_t>& out, size_t at, uint32_t offset, uint32_t size, const char* name) {
  write_le32(&out[at], offset);
  write_le32(&out[at + 4], size);
  for (int i = 0; i < 8; ++i) out[at + 8 + static_cast<size_t>(i)] = 0;
  for (int i = 0; i < 8 && name[i]; ++i) {
    out[at + 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[i])));
  }
}

bool same_name(const char* a, const char* b) {
  for (int i = 0; i < 9; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
    if (!a[i]) return true;
  }
  return true;
}

constexpr const char* kScreenLumps[] = {"ENDOOM", "ENDBOOM", "ENDTEXT", "ENDSTRF"};

}  // namespace

bool has_wad_mark(const uint8_t* data, size_t size) {
  return size >= 4 && (std::memcmp(data, "IWAD", 4) == 0 || std::memcmp(data, "PWAD", 4) == 0);
}

bool header_fits(const uint8_t* header, uint64_t file_size) {
  int32_t count = read_le32(header + 4);
  int32_t offset = read_le32(header + 8);
  if (count < 0 || offset < 0) return false;
  // 64-bit sums: no count or offset can overflow past the check.
  return static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * kEntrySize <= file_size;
}

bool read_directory(const uint8_t* data, size_t size, Directory& dir) {
  if (size < kHeaderSize || !has_wad_mark(data, size) || !header_fits(data, size)) return false;
  int32_t count = read_le32(data + 4);
  int32_t offset = read_le32(data + 8);
  std::memcpy(dir.kind, data, 4);
  dir.kind[4] = '\0';
  dir.offset = static_cast<uint32_t>(offset);
  dir.lumps.clear();
  dir.lumps.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + offset + static_cast<size_t>(i) * kEntrySize;
    int32_t lump_offset = read_le32(entry);
    int32_t lump_size = read_le32(entry + 4);
    if (lump_offset < 0 || lump_size < 0) return false;
    if (static_cast<uint64_t>(lump_offset) + static_cast<uint64_t>(lump_size) > size) return false;
    Lump lump;
    lump.offset = static_cast<uint32_t>(lump_offset);
    lump.size = static_cast<uint32_t>(lump_size);
    std::memcpy(lump.name, entry + 8, 8);
    lump.name[8] = '\0';
    dir.lumps.push_back(lump);
  }
  return true;
}

int find_lump(const Directory& dir, const char* name) {
  for (size_t i = 0; i < dir.lumps.size(); ++i) {
    if (same_name(dir.lumps[i].name, name)) return static_cast<int>(i);
  }
  return -1;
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
    if (!std::isalnum(c) && !std::strchr("[]-_\\", c)) return false;
  }
  return true;
}

namespace {

// Bytes 4-11: the lump count and directory offset, rewritten whenever the
// directory moves.
bool overlaps_header_fields(const Lump& lump) {
  return lump.size && lump.offset < kHeaderSize && lump.offset + lump.size > 4;
}

// Overwriting such a lump in place would break the file itself.
bool overlaps_header_or_directory(const Directory& dir, const Lump& lump) {
  uint64_t end = static_cast<uint64_t>(lump.offset) + lump.size;
  uint64_t dir_end = static_cast<uint64_t>(dir.offset) + dir.lumps.size() * kEntrySize;
  return lump.size && (lump.offset < kHeaderSize || (lump.offset < dir_end && dir.offset < end));
}

}  // namespace

bool shares_bytes(const Directory& dir, int index) {
  const Lump& own = dir.lumps[static_cast<size_t>(index)];
  for (size_t i = 0; i < dir.lumps.size(); ++i) {
    const Lump& other = dir.lumps[i];
    if (static_cast<int>(i) == index || other.size == 0) continue;
    if (other.offset < own.offset + own.size && own.offset < other.offset + other.size) return true;
  }
  return false;
}

std::vector<uint8_t> with_lump(const std::vector<uint8_t>& file, const Directory& dir, int index, const char* name,
                               const uint8_t* data, size_t size) {
  if (index >= 0 && dir.lumps[static_cast<size_t>(index)].size == size && !shares_bytes(dir, index) &&
      !overlaps_header_or_directory(dir, dir.lumps[static_cast<size_t>(index)])) {
    // Same size: overwritten in place, the file otherwise untouched.
    std::vector<uint8_t> out = file;
    if (size) std::memcpy(&out[dir.lumps[static_cast<size_t>(index)].offset], data, size);
    return out;
  }
  // The old bytes stay where they are; the new data and a new directory go
  // after them, and the header points at that directory.
  // A lump that overlaps the header's count and offset would change with
  // them: its bytes are copied after the new data.
  size_t moved_bytes = 0;
  for (size_t i = 0; i < dir.lumps.size(); ++i) {
    if (static_cast<int>(i) != index && overlaps_header_fields(dir.lumps[i])) moved_bytes += dir.lumps[i].size;
  }
  size_t count = dir.lumps.size() + (index < 0 ? 1 : 0);
  size_t data_at = file.size();
  size_t moved_at = data_at + size;
  size_t dir_at = moved_at + moved_bytes;
  // Offsets are signed 32-bit in the file.
  if (dir_at + count * kEntrySize > 0x7FFFFFFF) return {};
  std::vector<uint8_t> out(dir_at + count * kEntrySize);
  std::memcpy(out.data(), file.data(), file.size());
  if (size) std::memcpy(&out[data_at], data, size);
  for (size_t i = 0; i < dir.lumps.size(); ++i) {
    const Lump& lump = dir.lumps[i];
    size_t at = dir_at + i * kEntrySize;
    // Each entry's name bytes stay as they were, the replaced one's too.
    std::memcpy(&out[at], &file[dir.offset + i * kEntrySize], kEntrySize);
    if (static_cast<int>(i) == index) {
      write_le32(&out[at], static_cast<uint32_t>(data_at));
      write_le32(&out[at + 4], static_cast<uint32_t>(size));
    } else if (overlaps_header_fields(lump)) {
      std::memcpy(&out[moved_at], &file[lump.offset], lump.size);
      write_le32(&out[at], static_cast<uint32_t>(moved_at));
      moved_at += lump.size;
    }
  }
  if (index < 0) {
    put_entry(out, dir_at + dir.lumps.size() * kEntrySize, static_cast<uint32_t>(data_at),
              static_cast<uint32_t>(size), name);
  }
  write_le32(&out[4], static_cast<uint32_t>(count));
  write_le32(&out[8], static_cast<uint32_t>(dir_at));
  return out;
}

std::vector<uint8_t> single_lump_pwad(const char* name, const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(kHeaderSize + size + kEntrySize);
  std::memcpy(out.data(), "PWAD", 4);
  write_le32(&out[4], 1);
  write_le32(&out[8], static_cast<uint32_t>(kHeaderSize + size));
  if (size) std::memcpy(&out[kHeaderSize], data, size);
  put_entry(out, kHeaderSize + size, static_cast<uint32_t>(kHeaderSize), static_cast<uint32_t>(size), name);
  return out;
}

}  // namespace wad
