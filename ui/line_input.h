// The one-line input field.
#pragma once
#include <cstdint>

// Reads at most max characters at the cursor into buffer (max + 1 bytes).
// Returns the length after Enter, -1 after Esc (buffer emptied), -2 when the
// window leaves no room at the cursor.
int16_t read_line(char* buffer, int16_t max);
