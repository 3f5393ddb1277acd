// Looking inside a WAD a test made or the program saved: its directory, a
// lump's bytes, and whether a save changed only the lump it was meant to.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>

#include "tests/support/file_bytes.h"
#include "wad/wad_directory.h"

namespace support {

// The directory of a WAD in memory; a failed check when it is not sound.
wad::Directory directory_of(const Bytes& file);
Bytes lump_bytes(const Bytes& file, const wad::Lump& lump);

// Whether `after` is `before` with `screen` put into lump `index` (added
// at the end when index is the old lump count) under the name `name`
// (nullptr: the name it had): the same kind, and every other lump with its
// name and bytes, in the same order.
::testing::AssertionResult only_lump_replaced(const Bytes& before, const Bytes& after, size_t index,
                                              const Bytes& screen, const char* name = nullptr);

}  // namespace support
