// The load and save windows.
#pragma once

#include "screen/file_name.h"

// Both show the current name: Enter acts on it, Esc cancels, any other key
// starts a new name, which becomes the current one when it was used.
void load_dialog(FileName& name);
void save_dialog(FileName& name);
