// What the built editor links: a start in a terminal loads no library of a
// display or a sound card. SDL2 is loaded by the speaker at the first tone
// and by --window, never by the loader.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

template <typename T>
bool read_at(const std::string& file, size_t offset, T& out) {
  if (offset > file.size() || file.size() - offset < sizeof out) return false;
  std::memcpy(&out, file.data() + offset, sizeof out);
  return true;
}

// The DT_NEEDED names of a 64-bit ELF file; fails the test on a file it
// can't read.
std::vector<std::string> needed_libraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  Elf64_Ehdr header;
  if (!read_at(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64) {
    ADD_FAILURE() << path << " is no 64-bit ELF file";
    return names;
  }
  auto section = [&](size_t index, Elf64_Shdr& s) {
    return index < header.e_shnum && read_at(file, header.e_shoff + index * sizeof(Elf64_Shdr), s);
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr dynamic, strings;
    if (!section(i, dynamic) || dynamic.sh_type != SHT_DYNAMIC) continue;
    if (!section(dynamic.sh_link, strings)) break;
    for (size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      if (!read_at(file, at, entry) || entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size) continue;
      names.emplace_back(file.c_str() + strings.sh_offset + entry.d_un.d_val);
    }
  }
  if (names.empty()) ADD_FAILURE() << path << " has no DT_NEEDED entries";
  return names;
}

TEST(LinkedLibraries, NoneOfADisplayOrASoundCard) {
  std::vector<std::string> needed = needed_libraries(editor_binary());
  std::string all;
  for (const auto& name : needed) all += name + " ";
  EXPECT_NE(all.find("libc.so"), std::string::npos) << all;
  for (const char* prefix : {"libSDL", "libX", "libxcb", "libwayland", "libasound", "libpulse", "libGL", "libEGL"}) {
    for (const auto& name : needed) EXPECT_NE(name.rfind(prefix, 0), 0u) << name << " among " << all;
  }
}

}  // namespace
}  // namespace e2e
