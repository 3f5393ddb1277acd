// The PC text palette: its 16 colours, their order in ANSI colour numbers,
// and how a terminal can be asked for them.
#pragma once
#include <cstdint>

namespace vga {

enum class ColourDepth : uint8_t { TrueColour, Cube256, Basic16 };

// From TERM and COLORTERM (either may be null): 24-bit when COLORTERM says
// truecolor or 24bit, the 256-colour cube when TERM names 256 colours,
// otherwise the 16 SGR colours.
ColourDepth choose_colour_depth(const char* term, const char* colorterm);

// 0xRRGGBB of PC colour 0-15.
uint32_t pc_rgb(int colour);
// The ANSI colour number (0-7) of PC colour 0-7: the PC puts blue in bit 0
// and red in bit 2, ANSI the other way round.
int pc_to_ansi(int colour);
// Nearest index 16-255 of xterm's cube and grey ramp.
int nearest_xterm256(uint32_t rgb);

// Appends the SGR parameters (without CSI and 'm', e.g. "38;2;170;0;0")
// selecting PC colour 0-15 as foreground or background; returns the length.
int sgr_colour(ColourDepth depth, int colour, bool background, char* out);

}  // namespace vga
