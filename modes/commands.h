// What the editing loops share: the modes, the quit flag, the whole-screen
// clipboard, and the one table of extended-key commands that text editing
// and the mode loop both read. A command begins and ends in
// run_extended_command: each one that may change the document is one step
// of the undo history.
#pragma once
#include <cstdint>

#include "screen/screen_image.h"

// What a button press does in the mode loop. Text editing is no value of
// its own: it runs inside text_mode, which returns the mode to go on with.
enum EditMode : int16_t { Box = 0, Drawing = 1, Line = 2, Frame = 3, Fill = 4, Block = 5 };
// A command read in text editing that leaves it sets CommandPlace::mode;
// until then it is this.
constexpr int16_t kStayInTextEditing = -1;

// Set once quitting is confirmed; never cleared.
extern int16_t quit_requested;
// One screen, all zero at the start.
extern ScreenImage clipboard_image;

void copy_screen();
void paste_screen();

// The loop a key was read in: each row of the table says where it applies.
enum class Loop { TextEditing, ModeLoop };

// What a command may need of the loop it was read in.
struct CommandPlace {
  Loop loop;
  char* name;  // the current file name
  // Text editing's current cell, which a command may move.
  int16_t col = 1, row = 1;
  // The mode loop's mode, which a command may change; in text editing
  // kStayInTextEditing until a command enters a mode.
  int16_t mode = kStayInTextEditing;
};

// Runs the command of this extended key's scan code, when it has one in
// this loop; false otherwise.
bool run_extended_command(int scan, CommandPlace& place);

// A command outside the table (a drag, a picker) as one step of the
// history.
void run_as_step(void (*command)());

// The clipboard, the quit flag, the brush and the history as at start-up.
void reset_commands();
