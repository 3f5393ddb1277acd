// omgifol, a WAD reader that is not ours, run through tests/tools/
// wad_reader.py: what the program writes into WADs must read back the same
// in it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace support {

// Why it can't be run here; empty when it can.
std::string other_reader_missing();
// The kind, then "NAME SIZE SHA256" per lump in directory order.
std::vector<std::string> reader_listing(const std::filesystem::path& wad);
// The first lump of that name, written to out and read back.
Bytes reader_extract(const std::filesystem::path& wad, const std::string& lump, const std::filesystem::path& out);

// After a screen went into the WAD: it still reads as a WAD of the same
// kind, every lump but the first ENDOOM is as `before` lists it, in the
// same place, and ENDOOM holds exactly the screen's 4000 bytes. `scratch`
// is a file the lump may be extracted to.
::testing::AssertionResult only_the_screen_changed(const std::vector<std::string>& before,
                                                   const std::filesystem::path& wad, const Bytes& screen,
                                                   const std::filesystem::path& scratch);

}  // namespace support
