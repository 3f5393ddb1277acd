// The load and save windows.
#pragma once
#include <cstdint>
#include <vector>

#include "screen/file_name.h"

// Both show the current name: Enter acts on it, Esc cancels, any other key
// starts a new name, which becomes the current one when it was used.
void load_dialog(FileName& name);
void save_dialog(FileName& name);
// Alt-I's window, like the load window: the name of a PNG, JPEG or GIF
// (the last one given shown, Enter takes it again), converted into columns x
// rows cells, glyph then attribute. False after Esc, or after the error
// window said why the picture could not be converted.
bool ask_picture(int columns, int rows, std::vector<uint8_t>& cells);
