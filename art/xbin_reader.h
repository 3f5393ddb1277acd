// XBin art: a header with the picture's size, an optional palette and
// font, and its cells, plain or run-length compressed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "art/art_canvas.h"

namespace art {

constexpr size_t kXBinHeader = 11;

// The file starts with "XBIN" and Ctrl-Z.
bool has_xbin_mark(const uint8_t* data, size_t size);

// Draws the picture; empty when it was drawn, else why not (the header,
// palette or font cut short, no cell of data, 0 columns wide, 512
// characters). What was left out or changed (its palette, its font, the
// cells past where its data stops) is added to notes.
std::string read_xbin(const uint8_t* data, size_t size, Canvas& canvas, std::vector<std::string>& notes);

}  // namespace art
