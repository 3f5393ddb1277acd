// The one file inside a ZIP archive, as some TOIlet fonts are stored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace letters {

// Whether the bytes start as a ZIP archive does (a local file header).
bool looks_like_zip(const std::vector<uint8_t>& file);

// The first entry of the archive, stored or deflated, at most `most` bytes
// once unpacked. False with the reason for anything else.
bool first_zip_entry(const std::vector<uint8_t>& file, size_t most, std::vector<uint8_t>& out, std::string& error);

}  // namespace letters
