#include "modes/text_mode.h"

#include "console/console.h"
#include "console/keys.h"
#include "modes/commands.h"
#include "modes/modes_state.h"
#include "modes/status_clicks.h"
#include "modes/typing.h"
#include "mouse/mouse.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"
#include "screen/undo_history.h"
#include "ui/windows.h"

namespace {

constexpr int16_t kLastCol = pc::kColumns;
constexpr int16_t kLastRow = pc::kRows;

// A step past either end of a row carries into the neighbouring row in
// reading order; a step past the top or bottom wraps in the same column.
void bring_onto_screen(int16_t& col, int16_t& row) {
  if (col < 1) {
    col = kLastCol;
    --row;
  }
  if (col > kLastCol) {
    col = 1;
    ++row;
  }
  if (row < 1) row = kLastRow;
  if (row > kLastRow) row = 1;
}

// At (1, 1) the cell before lies outside the screen and nothing is erased.
void erase_backwards(int16_t& col, int16_t row) {
  --col;
  mouse_hide();
  put_cell(col, row, ' ', typing_attribute(cell_at(col, row).attr));
  mouse_show();
}

// Where a paste's next line goes: the column where the paste began, on the
// row below the one its last character was typed on, so that pasted text
// art keeps its shape (a line that fills a row to its end is followed by the
// next row, not by an empty one).
struct PasteLines {
  int16_t col = 1;
  int16_t row = 1;
};

// A pasted key is text, never a command: every character is typed as its
// glyph. A line break in a paste is Enter's key word; a pasted 13 glyph
// comes without a scan code, as every character mapped back to CP437 does.
void type_pasted(uint16_t key, int paste, PasteLines& lines, int16_t& col, int16_t& row) {
  int ch = key & 0xFF;
  if (paste & pc::kPasteStart) lines = {col, row};
  if (ch == kCharEnter && (key >> 8) != 0) {
    // From the bottom row on to the top row, as typing goes.
    col = lines.col;
    row = lines.row < kLastRow ? static_cast<int16_t>(lines.row + 1) : int16_t{1};
    lines.row = row;
    return;
  }
  if (ch == 0) return;
  lines.row = row;
  type_at(col, row, ch);
}

// A run of typed characters and Backspaces is one step of the history, and
// so is each paste; any other key, click or command ends the run.
enum class Run { None, Typed, Pasted };

void end_run(Run& run, int16_t col, int16_t row) {
  if (run != Run::None) close_typing_step(col, row);
  run = Run::None;
}

void continue_run(Run& run, Run kind, bool new_paste, int16_t col, int16_t row) {
  if (run == kind && !new_paste) return;
  end_run(run, col, row);
  open_typing_step(col, row);
  run = kind;
}

// The keys that move the current cell.
void move_cell(int scan, int16_t& col, int16_t& row) {
  switch (scan) {
    case kScanHome:
      --col;
      --row;
      break;
    case kScanUp:
      --row;
      break;
    case kScanPgUp:
      if (col == kLastCol && row == 1) {
        col = 1;
        row = kLastRow;
      } else {
        ++col;
        --row;
      }
      break;
    case kScanLeft:
      --col;
      break;
    case kScanRight:
      ++col;
      break;
    case kScanEnd:
      if (col == 1 && row == kLastRow) {
        col = kLastCol;
        row = 1;
      } else {
        --col;
        ++row;
      }
      break;
    case kScanDown:
      ++row;
      break;
    case kScanPgDn:
      ++col;
      ++row;
      break;
    default:
      break;
  }
}

}  // namespace

EditMode text_mode(FileName& name) {
  int16_t col = 1, row = 1;
  PasteLines lines;
  Run run = Run::None;
  modes_state.text_editing = true;
  for (;;) {
    bring_onto_screen(col, row);
    set_cursor_shape(CursorShape::Normal);
    go_to(col, row);
    modes_state.text_col = col;
    modes_state.text_row = row;

    while (!key_waiting()) {
      if (mouse_pressed_since(Button::Either)) {
        end_run(run, col, row);
        int c = 1, r = 1;
        mouse_cell(c, r);
        col = static_cast<int16_t>(c);
        row = static_cast<int16_t>(r);
        go_to(col, row);
        modes_state.text_col = col;
        modes_state.text_row = row;
      } else if (!serve_status_click()) {
        // Closing the window here asks the quit question, as Esc does.
        pc::idle(pc::OnClose::Esc);
      }
    }

    int shift = shift_state();
    int paste = paste_state();
    uint16_t key = read_key();
    if (paste) {
      continue_run(run, Run::Pasted, paste & pc::kPasteStart, col, row);
      type_pasted(key, paste, lines, col, row);
      continue;
    }
    int ch = key & 0xFF;
    // The shared commands first; a command ends a typing run.
    if (const KeyCommand* command = find_key_command(key, shift, Loop::TextEditing)) {
      if (command->typed) {
        continue_run(run, Run::Typed, false, col, row);
      } else {
        end_run(run, col, row);
      }
      CommandPlace place{Loop::TextEditing, name, col, row};
      run_key_command(*command, place);
      col = place.col;
      row = place.row;
      // A confirmed quit leaves the cursor as the question left it.
      if (quit_requested) return EditMode::Box;
      if (!place.entered) continue;
      set_cursor_shape(CursorShape::None);
      return place.mode;
    }
    if (ch == 0) {
      end_run(run, col, row);
      move_cell(key >> 8, col, row);
      continue;
    }
    // Backspace goes on with a typing run.
    if (ch == kCharBackspace) {
      continue_run(run, Run::Typed, false, col, row);
      erase_backwards(col, row);
      continue;
    }
    continue_run(run, Run::Typed, false, col, row);
    type_at(col, row, ch);
  }
}
