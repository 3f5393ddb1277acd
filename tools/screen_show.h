// `endoom show` on the whole terminal: the screen as the game leaves it,
// drawn by the virtual PC's host until a key is pressed.
#pragma once
#include <cstdint>

namespace endoom {

// Whether standard input and output are one terminal of at least 80x25
// that can be taken over (TERM set and not dumb).
bool can_show_full_screen();

// Shows the 4000-byte screen with the cursor hidden and blinking cells
// blinking until a key is pressed, then gives the terminal back as it was.
void show_until_key(const uint8_t* screen);

}  // namespace endoom
