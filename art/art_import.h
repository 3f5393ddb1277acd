// Text-mode art as an ENDOOM screen: what the bytes are, read by the reader
// for them, 25 rows of 80 columns taken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "art/art_canvas.h"

namespace art {

// Larger files are not read as art: no text picture comes near this.
constexpr size_t kLargestArt = size_t{64} << 20;

struct ImportOptions {
  long long first_row = 1;  // the picture's row that becomes the screen's first, from 1
  BrightBackgrounds bright = BrightBackgrounds::Dark;
};

struct Imported {
  std::string error;  // empty when the screen was made
  Screen screen{};
  std::vector<std::string> notes;  // what was left out or changed, one line each
};

// The format is told by the bytes first (the XBin mark; a SAUCE record's
// DataType: Character is ANSI, BinaryText, XBin), by the name's ending after
// that: .xb XBin, .bin one of our 4000-byte screens, anything else ANSI.
// Width: SAUCE TInfo1 for ANSI (80 without it or when 0), FileType x 2 for
// binary text, the header for XBin.
Imported import_art(const uint8_t* data, size_t size, std::string_view name, const ImportOptions& options);

// Whether the editor opens a file as art rather than as a screen: the XBin
// mark at its start, a SAUCE record as its last bytes (tail: the file's last
// 128 bytes, or fewer when it is shorter), or a name ending in .ans or .xb in
// any case.
bool opens_as_art(const uint8_t* start, size_t start_size, const uint8_t* tail, size_t tail_size,
                  std::string_view name);

// The name ends in this ending (".ans"), in any case.
bool has_ending(std::string_view name, std::string_view ending);

}  // namespace art
