// The load and save windows.
#pragma once

// Both show the current name: Enter acts on it, Esc cancels, any other key
// starts a new name, which becomes the current one when it was used.
void load_dialog(char* name);
void save_dialog(char* name);
