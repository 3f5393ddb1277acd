// The PC text palette as the terminal can show it.
#pragma once
#include <cstdint>

namespace term {

enum class ColourDepth : uint8_t { TrueColour, Cube256, Basic16 };

// From TERM and COLORTERM (either may be null): 24-bit when COLORTERM says
// truecolor or 24bit, the 256-colour cube when TERM names 256 colours,
// otherwise the 16 SGR colours.
ColourDepth choose_colour_depth(const char* term, const char* colorterm);

// 0xRRGGBB of PC colour 0-15.
uint32_t pc_rgb(int colour);
// Nearest index 16-255 of xterm's cube and grey ramp.
int nearest_xterm256(uint32_t rgb);

// Appends the SGR parameters (without CSI and 'm', e.g. "38;2;170;0;0")
// selecting PC colour 0-15 as foreground or background; returns the length.
int sgr_colour(ColourDepth depth, int colour, bool background, char* out);

}  // namespace term
