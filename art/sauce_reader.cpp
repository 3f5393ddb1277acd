#include "art/sauce_reader.h"

#include <cstring>

namespace art {
namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr size_t kCommentLine = 64;
constexpr size_t kCommentMark = 5;  // "COMNT"

}  // namespace

bool is_sauce_record(const uint8_t* record, size_t size) {
  return size == kSauceSize && std::memcmp(record, "SAUCE00", 7) == 0;
}

bool find_sauce(const uint8_t* file, size_t size, Sauce& sauce) {
  if (size < kSauceSize) return false;
  const uint8_t* r = file + size - kSauceSize;
  if (!is_sauce_record(r, kSauceSize)) return false;
  sauce.data_type = r[94];
  sauce.file_type = r[95];
  sauce.tinfo1 = le16(r + 96);
  sauce.tinfo2 = le16(r + 98);
  sauce.tinfo3 = le16(r + 100);
  sauce.tinfo4 = le16(r + 102);
  sauce.comments = r[104];
  sauce.flags = r[105];
  sauce.art_size = size - kSauceSize;
  // The comment block is not art; a count that its mark does not bear out
  // is taken as no block at all.
  size_t block = kCommentMark + kCommentLine * sauce.comments;
  if (sauce.comments > 0 && sauce.art_size >= block &&
      std::memcmp(file + sauce.art_size - block, "COMNT", kCommentMark) == 0) {
    sauce.art_size -= block;
  }
  return true;
}

}  // namespace art
