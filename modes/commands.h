// What the editing loops share: the modes, the quit flag, the whole-screen
// clipboard, and the one table of extended-key commands that text editing
// and the mode loop both read. A command begins and ends in
// run_extended_command.
#pragma once
#include <cstdint>

#include "screen/cell.h"

enum EditMode : int16_t { Box = 0, Drawing = 1 };

// Set once quitting is confirmed; never cleared.
extern int16_t quit_requested;
// One screen, all zero at the start.
extern ScreenImage clipboard_image;

void copy_screen();
void paste_screen();

// The loop a key was read in: each row of the table says where it applies.
enum class Loop { TextEditing, ModeLoop };

// Runs the command of this extended key's scan code, when it has one in
// this loop; false otherwise.
bool run_extended_command(int scan, Loop loop, char* name);

void reset_commands();
