/*
 * Turns the command keys of both editing loops into actions. A loop hands its key word to
 * find_key_command, which picks a row of kCommands, and then gives that row to run_key_command,
 * which opens the undo step, runs the handler and closes the step. Handlers answer through
 * CommandPlace: they move the cell, name a mode to enter or ask to leave, and the loop acts on
 * that once they return. What must outlast the key goes into shared state instead: modes_state,
 * the current colours, clipboard_image and quit_requested.
 */
#include "modes/commands.h"

#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "modes/block_mode.h"
#include "modes/colour_pickers.h"
#include "modes/frame_mode.h"
#include "modes/glyph_sets.h"
#include "modes/mirror_pen.h"
#include "modes/modes_state.h"
#include "modes/typing.h"
#include "mouse/mouse.h"
#include "pc/keyboard.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"
#include "screen/undo_history.h"
#include "ui/big_letters_window.h"
#include "ui/character_map.h"
#include "ui/file_dialogs.h"
#include "ui/help_window.h"
#include "ui/windows.h"

int16_t quit_requested = 0;
// Static storage makes it zero before the first copy, so a paste that comes first hands
// restore_screen an all-zero image.
ScreenImage clipboard_image;

namespace {

// All handlers have one signature so that the table can hold them as plain function pointers;
// those that need nothing of the loop leave the parameter unnamed.
void help(CommandPlace&) { show_help(); }
void save(CommandPlace& place) { save_dialog(place.name); }
void load(CommandPlace& place) { load_dialog(place.name); }
void copy(CommandPlace&) { copy_screen(); }
void paste(CommandPlace&) { paste_screen(); }

// Text editing types the chosen glyph as a typed character; the mouse
// modes paint with it.
void character_map(CommandPlace& place) {
  // A negative answer means no choice and changes nothing. Character 0 passes the test and is used
  // like the rest.
  int ch = choose_character();
  if (ch < 0) return;
  if (place.loop == Loop::TextEditing) {
    type_at(place.col, place.row, ch);
  } else {
    modes_state.brush_character = ch;
  }
}

// undo_step works on int references while the place holds int16_t, so the cell goes out through
// copies and is written back afterwards; without the write-back the loop would keep its old cell.
// The table row has no Step, so an undo is not wrapped in a step of its own.
void undo(CommandPlace& place) {
  int col = place.col, row = place.row;
  undo_step(place.name, col, row);
  place.col = static_cast<int16_t>(col);
  place.row = static_cast<int16_t>(row);
}

// The mirror of undo, with the same copies out and back.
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
  // Text editing's own cell is the starting value; in the mode loop mouse_cell overwrites it with
  // the pointer's.
  int col = place.col, row = place.row;
  if (place.loop == Loop::ModeLoop) mouse_cell(col, row);
  mouse_hide();
  Cell cell = cell_at(col, row);
  mouse_show();
  // 0x8F keeps the low four bits, the foreground, and bit 7, the blink; the three background bits
  // between them are dropped. An attribute of 0x9E gives 0x8E: colour 14, blinking.
  // step_foreground relies on the same layout.
  current_foreground = cell.attr & 0x8F;
  set_background_colour(cell.attr >> 4);
  if (place.loop == Loop::ModeLoop) modes_state.brush_character = cell.ch;
}

// Only records the wish. The switch is left to the loop that owns the place, after run_key_command
// has returned, so a handler may still do other work before or after this call.
void enter(CommandPlace& place, EditMode mode) {
  place.mode = mode;
  place.entered = true;
}
void enter_box_mode(CommandPlace& place) { enter(place, EditMode::Box); }
void enter_drawing_mode(CommandPlace& place) { enter(place, EditMode::Drawing); }
void enter_line_mode(CommandPlace& place) { enter(place, EditMode::Line); }
void enter_fill_mode(CommandPlace& place) { enter(place, EditMode::Fill); }
void enter_block_mode(CommandPlace& place) { enter(place, EditMode::Block); }
void enter_half_block_mode(CommandPlace& place) { enter(place, EditMode::HalfBlock); }
// Alt-R in frame mode steps the style instead.
void frame_key(CommandPlace& place) {
  // The loop is tested as well as the mode because place.mode describes a running mode only in the
  // mode loop; in text editing it is just a field to be filled in.
  if (place.loop == Loop::ModeLoop && place.mode == EditMode::Frame) {
    step_frame_style();
  } else {
    enter(place, EditMode::Frame);
  }
}
// A request like enter's: the mode loop leaves when it sees the flag, not here.
void back_to_text_editing(CommandPlace& place) { place.to_text_editing = true; }

void foreground_picker(CommandPlace&) { pick_foreground(); }

// Alt-I: a picture converted to the size of the last selection (the whole
// screen before any) floats in block mode, to be stamped.
void picture_block(CommandPlace& place) {
  pc::ScreenRect r = modes_state.last_selection;
  // A right edge left of the left edge marks that nothing has been selected yet. A selection one
  // column wide has equal edges and passes as a real one.
  if (r.right < r.left) r = pc::kWholeScreen;
  // Both edges belong to the rectangle, hence the 1: columns 10 to 19 are 10 wide.
  const int width = r.right - r.left + 1, height = r.bottom - r.top + 1;
  std::vector<uint8_t> bytes;
  // False leaves the place untouched, so the loop stays in the mode it was in and nothing floats.
  if (!ask_picture(width, height, bytes)) return;
  std::vector<Cell> cells(static_cast<size_t>(width * height));
  // The picture comes as two bytes a cell, character first and attribute second: cell 3 is bytes 6
  // and 7. The loop runs over the cells, so bytes must hold at least 2 * width * height entries.
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = {bytes[i * 2], bytes[i * 2 + 1]};
  // The cells are set floating before the mode is asked for, so they are there by the time the
  // loop enters block mode.
  float_cells(cells.data(), width, height);
  enter(place, EditMode::Block);
}

// Alt-T: big letters in the current colours float in block mode, to be
// stamped.
void big_letters(CommandPlace& place) {
  letters::Letters made;
  // The letters are made in the paint attribute of this moment. When no letters come back, neither
  // the floating cells nor the mode change.
  if (!ask_big_letters(static_cast<uint8_t>(paint_attribute()), made)) return;
  std::vector<Cell> cells;
  cells.reserve(made.cells.size());
  // Repacks each cell in order and one for one, because float_cells takes the width and height of
  // made and counts on the cells matching them.
  for (const letters::LetterCell& c : made.cells) cells.push_back({c.glyph, c.attribute});
  float_cells(cells.data(), made.width, made.height);
  enter(place, EditMode::Block);
}
void background_picker(CommandPlace&) { pick_background(); }
void blink(CommandPlace&) { toggle_blink(); }

// Blink stays as it was; the colours wrap round.
void step_foreground(int by) {
  // Adding 16 before the remainder keeps it from going negative, as % would for -1. Colour 0
  // stepped by -1 gives 15; a blinking 15 (0x8F) stepped by 1 gives 0x80, colour 0 and still
  // blinking.
  current_foreground = (current_foreground & 0x80) | (((current_foreground & 0x0F) + by + 16) % 16);
}
void next_foreground(CommandPlace&) { step_foreground(1); }
void previous_foreground(CommandPlace&) { step_foreground(-1); }
void next_background(CommandPlace&) { set_background_colour((current_background + 1) % 8); }
// Adding 7 modulo 8 is one step back without a negative number: 0 becomes 7 and 3 becomes 2.
// Backgrounds have eight values here, against sixteen foregrounds.
void previous_background(CommandPlace&) { set_background_colour((current_background + 7) % 8); }

// Alt-1 ... Alt-0: typed in text editing, the brush in the mouse modes.
template <int Index>
void set_key(CommandPlace& place) {
  // The glyph is looked up at each press, so after previous_set or next_set the same key gives a
  // glyph of the newly chosen set. Index counts from 0: Alt-1 is 0 and Alt-0 is 9.
  int ch = set_glyph(modes_state.glyph_sets, Index);
  if (place.loop == Loop::TextEditing) {
    type_at(place.col, place.row, ch);
  } else {
    modes_state.brush_character = ch;
  }
}
// 1 to 5; past either end the bell rings and the size stays.
constexpr int kLargestBrush = 5;
void resize_brush(int by) {
  // The new size is tested before it is stored, so a refused step leaves the old one in force:
  // from 5, a larger brush would be 6 and only rings.
  int size = modes_state.brush_size + by;
  if (size < 1 || size > kLargestBrush) {
    bell();
    return;
  }
  modes_state.brush_size = size;
}
void larger_brush(CommandPlace&) { resize_brush(1); }
void next_mirror(CommandPlace&) { step_mirror(); }
void smaller_brush(CommandPlace&) { resize_brush(-1); }
void previous_set(CommandPlace&) { step_glyph_set(modes_state.glyph_sets, -1); }
void next_set(CommandPlace&) { step_glyph_set(modes_state.glyph_sets, 1); }
void quit(CommandPlace&) {
  // Only raises the flag; nothing is closed or unwound here, and the loops have to look at it.
  // Answering no leaves it as it was.
  if (confirm_quit()) quit_requested = 1;
}

// Text editing's Alt-C hides the cursor while it copies; its Alt-V does not.
constexpr KeyCommand kCommands[] = {
    {.scan = kScanF1, .run = help, .where = Where::Both, .cursor_off = true, .step = Step::Change,
     .key_name = "F1", .description = "help"},
    {.scan = kScanAltH, .run = help, .where = Where::Both, .cursor_off = true, .step = Step::Change,
     .key_name = "Alt-H", .description = "help"},
    {.scan = kScanF2, .run = save, .where = Where::Both, .cursor_off = true, .step = Step::Change,
     .key_name = "F2", .description = "save"},
    {.scan = kScanAltS, .run = save, .where = Where::Both, .cursor_off = true, .step = Step::Change,
     .key_name = "Alt-S", .description = "save"},
    {.scan = kScanF3, .run = load, .where = Where::Both, .cursor_off = true, .step = Step::Load,
     .key_name = "F3", .description = "load"},
    {.scan = kScanAltL, .run = load, .where = Where::Both, .cursor_off = true, .step = Step::Load,
     .key_name = "Alt-L", .description = "load"},
    {.scan = kScanAltC, .run = copy, .where = Where::Both, .cursor_off = true, .step = Step::Change,
     .key_name = "Alt-C", .description = "copy the whole screen"},
    {.scan = kScanAltV, .run = paste, .where = Where::Both, .step = Step::Change,
     .key_name = "Alt-V", .description = "paste it back"},
    {.scan = kScanF4, .run = character_map, .where = Where::Both, .cursor_off = true, .step = Step::Change,
     .key_name = "F4", .description = "character map: types the glyph, or in the mouse modes makes it the brush",
     .beyond_online_help = true},
    {.scan = kScanAltG, .run = character_map, .where = Where::Both, .cursor_off = true, .step = Step::Change,
     .key_name = "Alt-G", .description = "character map: types the glyph, or in the mouse modes makes it the brush",
     .beyond_online_help = true},
    {.scan = kScanAltZ, .run = undo, .where = Where::Both, .key_name = "Alt-Z", .description = "undo",
     .beyond_online_help = true},
    {.scan = kScanAltY, .run = redo, .where = Where::Both, .key_name = "Alt-Y", .description = "redo",
     .beyond_online_help = true},
    {.scan = kScanAltP, .run = pick_up, .where = Where::Both, .key_name = "Alt-P",
     .description = "pick up the colours of the cell under the cursor (in the mouse modes: under the pointer, "
                    "and its glyph as the brush)",
     .beyond_online_help = true},
    {.scan = kScanAltN, .run = enter_line_mode, .where = Where::Both, .key_name = "Alt-N",
     .description = "line mode: drag a straight line", .beyond_online_help = true},
    {.scan = kScanAltR, .run = frame_key, .where = Where::Both, .key_name = "Alt-R",
     .description = "frame mode: drag an outline; again: single, double, brush", .beyond_online_help = true},
    {.scan = kScanAltF, .run = enter_fill_mode, .where = Where::Both, .key_name = "Alt-F",
     .description = "fill mode: click to flood fill", .beyond_online_help = true},
    {.scan = kScanAltB, .run = enter_block_mode, .where = Where::Both, .key_name = "Alt-B",
     .description = "block mode: drag to lift a copy, click to stamp it; H, V mirror, Delete blanks its place, "
                    "Esc drops it, Insert brings it back; T steps the stamp style",
     .beyond_online_help = true},
    {.scan = kScanAltD, .run = enter_half_block_mode, .where = Where::Both, .key_name = "Alt-D",
     .description = "half-block mode: paint 80x50 dots, left in the foreground, right in the background; Tab: "
                    "the upper or the lower dots",
     .beyond_online_help = true},
    {.scan = kScanCtrlUp, .run = next_foreground, .where = Where::Both, .key_name = "Ctrl-Up",
     .description = "the next foreground colour", .beyond_online_help = true},
    {.scan = kScanCtrlDown, .run = previous_foreground, .where = Where::Both, .key_name = "Ctrl-Down",
     .description = "the previous foreground colour", .beyond_online_help = true},
    {.scan = kScanCtrlRight, .run = next_background, .where = Where::Both, .key_name = "Ctrl-Right",
     .description = "the next background colour", .beyond_online_help = true},
    {.scan = kScanCtrlLeft, .run = previous_background, .where = Where::Both, .key_name = "Ctrl-Left",
     .description = "the previous background colour", .beyond_online_help = true},
    {.scan = kScanAlt1 + 0, .run = set_key<0>, .where = Where::Both, .key_name = "Alt-1",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAlt1 + 1, .run = set_key<1>, .where = Where::Both, .key_name = "Alt-2",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAlt1 + 2, .run = set_key<2>, .where = Where::Both, .key_name = "Alt-3",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAlt1 + 3, .run = set_key<3>, .where = Where::Both, .key_name = "Alt-4",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAlt1 + 4, .run = set_key<4>, .where = Where::Both, .key_name = "Alt-5",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAlt1 + 5, .run = set_key<5>, .where = Where::Both, .key_name = "Alt-6",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAlt1 + 6, .run = set_key<6>, .where = Where::Both, .key_name = "Alt-7",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAlt1 + 7, .run = set_key<7>, .where = Where::Both, .key_name = "Alt-8",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAlt1 + 8, .run = set_key<8>, .where = Where::Both, .key_name = "Alt-9",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAlt1 + 9, .run = set_key<9>, .where = Where::Both, .key_name = "Alt-0",
     .description = "a glyph of the current set: typed, or in the mouse modes the brush", .beyond_online_help = true,
     .typed = true},
    {.scan = kScanAltMinus, .run = previous_set, .where = Where::Both, .key_name = "Alt-minus",
     .description = "the previous glyph set", .beyond_online_help = true},
    {.scan = kScanAltEquals, .run = next_set, .where = Where::Both, .key_name = "Alt-equals",
     .description = "the next glyph set", .beyond_online_help = true},
    {.scan = kScanAltPeriod, .run = larger_brush, .where = Where::Both, .key_name = "Alt-period",
     .description = "a larger brush for drawing mode (up to 5 cells square)", .beyond_online_help = true},
    {.scan = kScanAltComma, .run = smaller_brush, .where = Where::Both, .key_name = "Alt-comma",
     .description = "a smaller brush (down to one cell)", .beyond_online_help = true},
    {.scan = kScanAltI, .run = picture_block, .where = Where::Both, .cursor_off = true, .key_name = "Alt-I",
     .description = "a PNG, JPEG or GIF picture converted to the size of the last block selection, floating in block mode",
     .beyond_online_help = true},
    {.scan = kScanAltT, .run = big_letters, .where = Where::Both, .cursor_off = true, .key_name = "Alt-T",
     .description = "big letters: a line of text in a FIGlet, TOIlet or TheDraw font, floating in block mode",
     .beyond_online_help = true},
    {.scan = kScanAltM, .run = next_mirror, .where = Where::Both, .key_name = "Alt-M",
     .description = "mirror drawing in the mouse modes: off, left-right, top-bottom, both", .beyond_online_help = true},
    {.ch = kCharCtrlB, .run = enter_box_mode, .where = Where::Both, .key_name = "Ctrl-B",
     .description = "box mode (drag rubber-band rectangles)"},
    {.ch = kCharCtrlC, .run = foreground_picker, .where = Where::TextEditing, .cursor_off = true,
     .step = Step::Change, .key_name = "Ctrl-C", .description = "the foreground picker"},
    {.ch = kCharCtrlC, .run = background_picker, .where = Where::ModeLoop, .step = Step::Change,
     .key_name = "Ctrl-C", .description = "the background picker"},
    {.ch = kCharCtrlD, .run = enter_drawing_mode, .where = Where::Both, .key_name = "Ctrl-D",
     .description = "drawing mode (paint with the pointer)"},
    {.ch = kCharCtrlK, .run = blink, .where = Where::Both, .key_name = "Ctrl-K",
     .description = "blink on or off for what is typed or painted next"},
    {.ch = kCharCtrlT, .run = back_to_text_editing, .where = Where::ModeLoop, .key_name = "Ctrl-T",
     .description = "back to text editing (from any of the mouse modes)"},
    {.ch = kCharEsc, .run = quit, .where = Where::Both, .key_name = "Esc",
     .description = "quit, after the question (y or n)"},
};

bool applies(Where where, Loop loop) {
  // Compares two yes-or-no answers: is the row for text editing, and is the loop text editing. A
  // ModeLoop row in the mode loop gives false == false and applies; in text editing it gives false
  // == true and does not.
  return where == Where::Both || (where == Where::TextEditing) == (loop == Loop::TextEditing);
}

}  // namespace

void copy_screen() {
  // The pointer shows as inverted colours in the cell under it, so it is hidden first, or the copy
  // would keep that cell inverted.
  mouse_hide();
  save_screen(clipboard_image);
  mouse_show();
}

void paste_screen() {
  // Hidden while the picture is replaced, and shown again only over the new cells.
  mouse_hide();
  restore_screen(clipboard_image);
  mouse_show();
}

const KeyCommand* key_commands(int& count) {
  // Counted from the table itself, so a new row needs no change here. The pointer returned stays
  // valid for the whole run.
  count = static_cast<int>(sizeof kCommands / sizeof kCommands[0]);
  return kCommands;
}

const KeyCommand* find_key_command(uint16_t key, int shift, Loop loop) {
  // The low byte of a key word is the character and the high byte the scan code: 0x3B00 is
  // character 0, scan 0x3B.
  int ch = key & 0xFF;
  // In text editing a character without Ctrl is text, even when its code equals that of a command
  // such as Ctrl-B. Extended keys have character 0 and pass this test, as does Esc.
  if (ch != 0 && loop == Loop::TextEditing && !(shift & pc::kCtrl) && ch != kCharEsc) return nullptr;
  for (const KeyCommand& command : kCommands) {
    // Character rows leave scan at 0, so without the test for command.ch == 0 a key word of 0
    // would match the first of them.
    bool same_key = ch == 0 ? command.ch == 0 && command.scan == (key >> 8) : command.ch == ch;
    // The first row that fits wins. Ctrl-C has two rows, one for each loop, and applies tells them
    // apart; a second row for the same key and loop would never be reached.
    if (same_key && applies(command.where, loop)) return &command;
  }
  return nullptr;
}

void run_key_command(const KeyCommand& command, CommandPlace& place) {
  // Decided once, so that the cursor is switched on again exactly when it was switched off. The
  // mode loop leaves the cursor alone.
  bool cursor_off = place.loop == Loop::TextEditing && command.cursor_off;
  // The step opens before the handler can touch the document and closes after it. A handler that
  // gives up early still returns through here, so each opening has its close.
  if (command.step == Step::Load) {
    open_load_step(place.name);
  } else if (command.step == Step::Change) {
    open_step();
  }
  if (cursor_off) set_cursor_shape(CursorShape::None);
  command.run(place);
  if (cursor_off) set_cursor_shape(CursorShape::Normal);
  if (command.step == Step::Load) {
    // place.name refers to the loop's own file name, so a name changed during the load is the one
    // passed here, while the opening call had the one before it.
    close_load_step(place.name);
  } else if (command.step == Step::Change) {
    close_step();
  }
}

void reset_commands() {
  quit_requested = 0;
  // sizeof covers the whole image because clipboard_image is the array itself; through a pointer
  // it would clear only a few bytes.
  std::memset(clipboard_image, 0, sizeof clipboard_image);
}
