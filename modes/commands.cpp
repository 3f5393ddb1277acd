#include "modes/commands.h"

#include <cstring>

#include "console/console.h"
#include "console/keys.h"
#include "modes/block_mode.h"
#include "modes/brush.h"
#include "modes/frame_mode.h"
#include "modes/typing.h"
#include "mouse/mouse.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"
#include "screen/undo_history.h"
#include "ui/character_map.h"
#include "ui/file_dialogs.h"
#include "ui/help_window.h"

int16_t quit_requested = 0;
ScreenImage clipboard_image;

namespace {

// How a command stands to the undo history.
enum class Step {
  None,    // never a step: undo and redo themselves
  Change,  // a step when it changed the document
  Load,    // a step when it loaded a file, with the file it replaced
};

struct ExtendedCommand {
  int scan;
  void (*run)(CommandPlace& place);
  bool in_text_editing;
  bool in_mode_loop;
  // Text editing switches its cursor off around the command, and on again.
  bool cursor_off;
  Step step;
};

void help(CommandPlace&) { show_help(); }
void save(CommandPlace& place) { save_dialog(place.name); }
void load(CommandPlace& place) { load_dialog(place.name); }
void copy(CommandPlace&) { copy_screen(); }
void paste(CommandPlace&) { paste_screen(); }

// Text editing types the chosen glyph as a typed character; the mouse
// modes paint with it.
void character_map(CommandPlace& place) {
  int ch = choose_character();
  if (ch < 0) return;
  if (place.loop == Loop::TextEditing) {
    type_at(place.col, place.row, ch);
  } else {
    brush_character = ch;
  }
}

void undo(CommandPlace& place) {
  int col = place.col, row = place.row;
  undo_step(place.name, col, row);
  place.col = static_cast<int16_t>(col);
  place.row = static_cast<int16_t>(row);
}

void redo(CommandPlace& place) {
  int col = place.col, row = place.row;
  redo_step(place.name, col, row);
  place.col = static_cast<int16_t>(col);
  place.row = static_cast<int16_t>(row);
}

// The colours of a cell become the current ones, its blink bit too: text
// editing's cell under the cursor; in the mode loop the cell under
// the pointer, whose character becomes the brush. Read with the pointer
// hidden, or the pick would take the pointer's inverted colours.
void pick_up(CommandPlace& place) {
  int col = place.col, row = place.row;
  if (place.loop == Loop::ModeLoop) mouse_cell(col, row);
  mouse_hide();
  Cell cell = cell_at(col, row);
  mouse_show();
  current_foreground = cell.attr & 0x8F;
  set_background_colour(cell.attr >> 4);
  if (place.loop == Loop::ModeLoop) brush_character = cell.ch;
}

// The four shape modes are entered like box and drawing mode; Alt-R in
// frame mode steps the style instead.
void enter_line_mode(CommandPlace& place) { place.mode = Line; }
void enter_fill_mode(CommandPlace& place) { place.mode = Fill; }
void enter_block_mode(CommandPlace& place) { place.mode = Block; }
void frame_key(CommandPlace& place) {
  if (place.loop == Loop::ModeLoop && place.mode == Frame) {
    step_frame_style();
  } else {
    place.mode = Frame;
  }
}

// Insert and Delete act on a lifted block, in block mode only.
void block_again(CommandPlace& place) {
  if (place.mode == Block) float_again();
}
void blank_source(CommandPlace& place) {
  if (place.mode == Block) blank_block_source();
}

// Text editing's Alt-C hides the cursor while it copies; its Alt-V does not.
constexpr ExtendedCommand kExtendedCommands[] = {
    {kScanF1, help, true, true, true, Step::Change},
    {kScanAltH, help, true, true, true, Step::Change},
    {kScanF2, save, true, true, true, Step::Change},
    {kScanAltS, save, true, true, true, Step::Change},
    {kScanF3, load, true, true, true, Step::Load},
    {kScanAltL, load, true, true, true, Step::Load},
    {kScanAltC, copy, true, true, true, Step::Change},
    {kScanAltV, paste, true, true, false, Step::Change},
    {kScanF4, character_map, true, true, true, Step::Change},
    {kScanAltG, character_map, true, true, true, Step::Change},
    {kScanAltZ, undo, true, true, false, Step::None},
    {kScanAltY, redo, true, true, false, Step::None},
    {kScanAltP, pick_up, true, true, false, Step::None},
    {kScanAltN, enter_line_mode, true, true, false, Step::None},
    {kScanAltR, frame_key, true, true, false, Step::None},
    {kScanAltF, enter_fill_mode, true, true, false, Step::None},
    {kScanAltB, enter_block_mode, true, true, false, Step::None},
    {kScanInsert, block_again, false, true, false, Step::None},
    {kScanDelete, blank_source, false, true, false, Step::Change},
};

}  // namespace

void copy_screen() {
  mouse_hide();
  save_screen(clipboard_image);
  mouse_show();
}

void paste_screen() {
  mouse_hide();
  restore_screen(clipboard_image);
  mouse_show();
}

bool run_extended_command(int scan, CommandPlace& place) {
  for (const ExtendedCommand& command : kExtendedCommands) {
    if (command.scan != scan) continue;
    bool here = place.loop == Loop::TextEditing ? command.in_text_editing : command.in_mode_loop;
    if (!here) return false;
    bool cursor_off = place.loop == Loop::TextEditing && command.cursor_off;
    if (command.step == Step::Load) {
      open_load_step(place.name);
    } else if (command.step == Step::Change) {
      open_step();
    }
    if (cursor_off) set_cursor_shape(None);
    command.run(place);
    if (cursor_off) set_cursor_shape(Normal);
    if (command.step == Step::Load) {
      close_load_step(place.name);
    } else if (command.step == Step::Change) {
      close_step();
    }
    return true;
  }
  return false;
}

void run_as_step(void (*command)()) {
  open_step();
  command();
  close_step();
}

void reset_commands() {
  quit_requested = 0;
  std::memset(clipboard_image, 0, sizeof clipboard_image);
  reset_brush();
  reset_frame_style();
  reset_block_mode();
  reset_character_map();
  reset_undo_history();
}
