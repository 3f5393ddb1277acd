// Typing one character at text editing's current cell: the typing
// attribute over the cell's own, and the column moves on.
#pragma once
#include <cstdint>

void type_at(int16_t& col, int16_t row, int ch);
