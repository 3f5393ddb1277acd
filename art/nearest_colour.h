// The PC colour a picture's other colours are shown in.
#pragma once
#include <cstdint>

namespace art {

// The PC colour 0-15 nearest to 0xRRGGBB: the least squared distance over
// red, green and blue; of two as near, the lower.
int nearest_pc_colour(uint32_t rgb);

// The PC colour of xterm colour 0-255: 0-15 by their ANSI numbers, the cube
// and the grey ramp by their RGB.
int pc_colour_of_xterm(int index);

}  // namespace art
