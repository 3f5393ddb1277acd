/*
 * Compares a WAD before and after a save through their directories, gathering differences in kind,
 * names and bytes into one message; lumps may sit at other offsets.
 */
#include "tests/support/wad_checks.h"

#include <cstring>
#include <string>

namespace support {

wad::Directory directory_of(const Bytes& file) {
  wad::Directory dir;
  EXPECT_TRUE(wad::read_directory(file.data(), file.size(), dir));
  return dir;
}

// Nothing checks the range here, so the lump must come from the directory of this same file.
Bytes lump_bytes(const Bytes& file, const wad::Lump& lump) {
  return Bytes(file.begin() + lump.offset, file.begin() + lump.offset + lump.size);
}

::testing::AssertionResult only_lump_replaced(const Bytes& before, const Bytes& after, size_t index,
                                              const Bytes& screen, const char* name) {
  wad::Directory old_dir = directory_of(before), new_dir = directory_of(after);
  // An index equal to the old count appends: with 11 lumps, index 11 expects 12 and index 4 still
  // 11.
  const size_t want = old_dir.lumps.size() + (index == old_dir.lumps.size() ? 1 : 0);
  // Returns before the loop, which reads old_dir.lumps[i] for every i but index and so needs
  // matching counts.
  if (new_dir.lumps.size() != want)
    return ::testing::AssertionFailure() << new_dir.lumps.size() << " lumps instead of " << want;
  std::string problems;
  if (std::strcmp(new_dir.kind, old_dir.kind) != 0)
    problems += std::string("a ") + new_dir.kind + " instead of a " + old_dir.kind + "; ";
  for (size_t i = 0; i < new_dir.lumps.size(); ++i) {
    const wad::Lump& now = new_dir.lumps[i];
    const char* was = i == index && name ? name : i < old_dir.lumps.size() ? old_dir.lumps[i].name : "";
    if (std::strcmp(now.name, was) != 0)
      problems += "lump " + std::to_string(i) + " is " + now.name + ", not " + was + "; ";
    if (lump_bytes(after, now) != (i == index ? screen : lump_bytes(before, old_dir.lumps[i])))
      problems += "lump " + std::to_string(i) + " (" + now.name + ") holds other bytes; ";
  }
  if (!problems.empty()) return ::testing::AssertionFailure() << problems;
  return ::testing::AssertionSuccess();
}

}  // namespace support
