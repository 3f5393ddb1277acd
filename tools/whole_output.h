// An output file that appears whole or not at all: pictures are large
// enough that a write cut short must not leave half of one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace endoom {

// As write_output (tools/endoom_files.h), but a new file is written under
// a temporary name beside it and then given its name, without ever
// replacing a file that took that name meanwhile; with force, the safe
// save replaces an existing file. A failure leaves nothing behind.
void write_whole_output(const std::string& path, const std::vector<uint8_t>& bytes, bool force);

}  // namespace endoom
