// The outer loop: the editing modes and the commands every mode shares.
#pragma once
#include <cstdint>

#include "screen/cell.h"

enum EditMode : int16_t { Box = 0, Drawing = 1 };

extern int16_t quit_requested;
extern ScreenImage clipboard_image;

void mode_loop(char* name);
void copy_screen();
void paste_screen();
void reset_mode_loop();
