// A file's bytes, read and written whole: the one way the tests put a
// picture or a WAD on disk and look at what the program left there.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace support {

using Bytes = std::vector<uint8_t>;

// What the file holds, as bytes or (read_file<std::string>) as a string of
// them; empty when there is no such file or it can't be read.
template <class Out = Bytes>
Out read_file(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return Out(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The same bytes in the other container.
inline Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline std::string string_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The file made to hold exactly these bytes; throws when it can't be, so a
// test never goes on with a file it did not write.
void write_file(const std::filesystem::path& path, std::string_view bytes);
void write_file(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace support
