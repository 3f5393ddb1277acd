// What a program wrote, taken apart: how many bytes went to glyphs, to
// cursor moves, to colour changes and to everything else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bench {

constexpr std::string_view kFrameOpen = "\x1b[?2026h";
constexpr std::string_view kFrameClose = "\x1b[?2026l";

struct Breakdown {
  size_t bytes = 0;
  size_t glyphs = 0, glyph_bytes = 0;  // code points drawn, and their UTF-8 bytes
  size_t moves = 0, move_bytes = 0;    // CUP, CUF, CUB, CUU, CUD, CHA, VPA; CR, LF, BS
  size_t colours = 0, colour_bytes = 0;  // SGR
  size_t others = 0, other_bytes = 0;    // anything else (modes, erases, queries)

  Breakdown& operator+=(const Breakdown& b);
};

Breakdown analyse(std::string_view bytes);
size_t count(std::string_view haystack, std::string_view needle);
// ESC as \e, other controls and bytes above 0x7E as \xNN.
std::string escaped(std::string_view bytes);

}  // namespace bench
