// What the editing loops share: the quit flag, the whole-screen clipboard,
// and the one table of command keys that text editing and the mode loop
// both read. A command begins and ends in run_key_command: each one that
// may change the document is one step of the undo history.
#pragma once
#include <cstdint>

#include "modes/mouse_mode.h"
#include "screen/file_name.h"
#include "screen/screen_image.h"
#include "screen/undo_history.h"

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
  FileName& name;  // the current file name
  // Text editing's current cell, which a command may move.
  int16_t col = 1, row = 1;
  // The mode loop's mode; a command that enters a mode sets it and
  // entered. In text editing a mode entered ends text editing.
  EditMode mode = EditMode::Box;
  bool entered = false;
  // The mode loop goes back to text editing.
  bool to_text_editing = false;
};

// How a command stands to the undo history.
enum class Step {
  None,    // never a step: undo and redo themselves, mode keys
  Change,  // a step when it changed the document
  Load,    // a step when it loaded a file, with the file it replaced
};

// Where a row applies.
enum class Where { TextEditing, ModeLoop, Both };

// One command key. An extended key is matched by its scan code (its
// character is 0), a character by the character alone: in the mode loop
// whatever shift keys are held, in text editing only with Ctrl held (Esc
// always).
struct KeyCommand {
  int scan = 0;
  int ch = 0;
  void (*run)(CommandPlace& place);
  Where where;
  // Text editing switches its cursor off around the command, and on again.
  bool cursor_off = false;
  Step step = Step::None;
  // The key as help texts name it, and what it does, in one line.
  const char* key_name;
  const char* description;
  // Not in the online help: --help lists it.
  bool beyond_online_help = false;
  // Text editing takes it as a typed character: into the typing run.
  bool typed = false;
};

// Every row, for the texts made from them.
const KeyCommand* key_commands(int& count);

// The command of this key word in this loop, or null. shift: the shift
// flags it was typed with.
const KeyCommand* find_key_command(uint16_t key, int shift, Loop loop);
// Runs it in its place, as one step of the history when it may change the
// document.
void run_key_command(const KeyCommand& command, CommandPlace& place);

// A command outside the table (a drag, a picker, a stamp) as one step of
// the history.
template <typename Command>
void run_as_step(Command&& command) {
  open_step();
  command();
  close_step();
}

// The clipboard and the quit flag as at start-up.
void reset_commands();
