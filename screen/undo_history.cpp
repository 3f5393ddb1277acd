/*
 * Turns edits of the document into steps that can be taken back and put again. Opening a step
 * copies the document's cells; closing it compares them with the cells of that moment and appends
 * the differences to the history in screen_state. Undo and redo move the history's done counters
 * over its parallel lists and write the cells back, so the counters and lists must change
 * together. A load's step also carries the file's name, record and baseline.
 */
#include "screen/undo_history.h"

#include <cstring>
#include <deque>

#include "mouse/mouse.h"
#include "pc/video.h"
#include "screen/screen_image.h"
#include "screen/cell_operations.h"
#include "screen/document_baseline.h"
#include "screen/document_cover.h"
#include "screen/file_record.h"
#include "screen/made_up_name.h"
#include "screen/screen_state.h"

namespace {

// These refer to screen_state's own members, so ScreenState::reset clears what the functions here
// work on.
UndoSteps& history = screen_state.history;
UndoStepUnderWay& under_way = screen_state.step_under_way;



void capture_side(UndoFileSide& side, const FileName& name) {
  // Callers reuse static sides, so whatever an earlier capture left is cleared first.
  side = UndoFileSide{};
  side.name = name;
  recall_remembered_file(side.record);
  side.name_made_up = is_made_up_name(side.name.name());
  side.baseline_known = copy_document_baseline(side.baseline);
}

void apply_side(const UndoFileSide& side, FileName& name) {
  name = side.name;
  put_back_remembered_file(side.record);
  if (side.name_made_up) {
    note_made_up_name(side.name.name());
  } else {
    forget_made_up_name();
  }
  if (side.baseline_known) {
    set_document_baseline(side.baseline);
  } else {
    reset_document_baseline();
  }
}

// The baseline images count only when both sides have one; otherwise their bytes mean nothing.
bool same_side(const UndoFileSide& a, const UndoFileSide& b) {
  return std::strcmp(a.name.name(), b.name.name()) == 0 && same_remembered_file(a.record, b.record) &&
         a.name_made_up == b.name_made_up && a.baseline_known == b.baseline_known &&
         (!a.baseline_known || std::memcmp(a.baseline, b.baseline, sizeof a.baseline) == 0);
}

void begin(UndoStepKind kind, int col, int row) {
  if (under_way.open) close_step();
  copy_document(under_way.opened);
  under_way.open = true;
  under_way.kind = kind;
  under_way.col = col;
  under_way.row = row;
}

// A null name means the caller is not a load's own close; a load step closed that way is kept as a
// plain Change.
void finish(int col, int row, const FileName* name) {
  if (!under_way.open) return;
  under_way.open = false;
  ScreenImage now;
  copy_document(now);
  static UndoCell changes[pc::kCells];
  uint16_t count = 0;
  for (int i = 0; i < pc::kCells; ++i) {
    const uint8_t* was = under_way.opened + i * 2;
    const uint8_t* is = now + i * 2;
    if (was[0] == is[0] && was[1] == is[1]) continue;
    changes[count++] = {static_cast<uint16_t>(i), {was[0], was[1]}, {is[0], is[1]}};
  }
  UndoStepKind kind = under_way.kind;
  // Only a load's own close knows the name it compares; a load that
  // changed no file is its cells alone.
  if (kind == UndoStepKind::Load) {
    static UndoFileSide after;
    if (name) capture_side(after, *name);
    if (!name || same_side(under_way.side, after)) kind = UndoStepKind::Change;
  }
  // A load that changed the file stays a step with zero cells, so that undo can still bring the
  // old file back.
  if (count == 0 && kind != UndoStepKind::Load) return;

  UndoStep step{kind, static_cast<uint8_t>(under_way.col), static_cast<uint8_t>(under_way.row), static_cast<uint8_t>(col),
            static_cast<uint8_t>(row), count};
  // Redoable steps go before the size check: drop_oldest lowers done, which must not be 0 while
  // steps remain. A step with all 2000 cells changed costs 8 + 2000 * 6 = 12008 bytes.
  history.drop_redoable();
  while (!history.steps.empty() && history.bytes + cost_of(step) > kHistoryBytes) history.drop_oldest();
  history.steps.push_back(step);
  history.cells.insert(history.cells.end(), changes, changes + count);
  if (kind == UndoStepKind::Load) history.sides.push_back(under_way.side);
  history.bytes += cost_of(step);
  // The new step is the last one done, so all three counters stand at the ends of their lists and
  // nothing is left to redo.
  history.done = history.steps.size();
  history.cells_done = history.cells.size();
  history.sides_done = history.sides.size();
}

// Writes each cell's value from before (undo) or after (redo) the step,
// with the pointer hidden; a load's file is swapped with the current one,
// so that a save made since on either side of the load stays with that
// side.
void apply(const UndoStep& step, size_t first_cell, UndoFileSide* side, bool forward, FileName& name, int& col, int& row) {
  bool shown = pointer_visible != 0;
  mouse_hide();
  for (size_t i = first_cell; i < first_cell + step.cells; ++i) {
    const UndoCell& change = history.cells[i];
    const Cell& cell = forward ? change.after : change.before;
    // index counts from 0, columns and rows from 1: with 80 columns, index 81 is column 2, row 2.
    put_cell(change.index % pc::kColumns + 1, change.index / pc::kColumns + 1, cell.ch, cell.attr);
  }
  if (shown) mouse_show();
  if (side) {
    static UndoFileSide current;
    // Captured before apply_side overwrites the name, record and baseline it reads.
    capture_side(current, name);
    apply_side(*side, name);
    *side = current;
  }
  if (step.kind == UndoStepKind::Typing) {
    col = forward ? step.after_col : step.before_col;
    row = forward ? step.after_row : step.before_row;
  }
}

}  // namespace

void open_step() { begin(UndoStepKind::Change, 0, 0); }

void open_typing_step(int col, int row) {
  // A run already open keeps its first image and starting cursor, so its keys are undone together.
  if (typing_step_open()) return;
  begin(UndoStepKind::Typing, col, row);
}

bool typing_step_open() { return under_way.open && under_way.kind == UndoStepKind::Typing; }

void open_load_step(const FileName& name) {
  begin(UndoStepKind::Load, 0, 0);
  capture_side(under_way.side, name);
}

void close_step() { finish(under_way.col, under_way.row, nullptr); }

void close_typing_step(int col, int row) { finish(col, row, nullptr); }

void close_load_step(const FileName& name) { finish(0, 0, &name); }

bool undo_step(FileName& name, int& col, int& row) {
  // Work still under way becomes the newest step, and so is the one taken back.
  if (under_way.open) close_step();
  UndoSteps& h = history;
  if (h.done == 0) return false;
  const UndoStep& step = h.steps[--h.done];
  // Once lowered, cells_done is the index of the step's first cell: after steps of 3 and 5 cells
  // it goes from 8 to 3, and cells 3 to 7 are restored.
  h.cells_done -= step.cells;
  UndoFileSide* side = step.kind == UndoStepKind::Load ? &h.sides[--h.sides_done] : nullptr;
  apply(step, h.cells_done, side, false, name, col, row);
  return true;
}

bool redo_step(FileName& name, int& col, int& row) {
  // If the open step changed anything, closing it drops the redoable steps and there is nothing to
  // redo.
  if (under_way.open) close_step();
  UndoSteps& h = history;
  if (h.done == h.steps.size()) return false;
  const UndoStep& step = h.steps[h.done++];
  // Redo needs cells_done from before it is raised, as the step's cells start there.
  size_t first = h.cells_done;
  h.cells_done += step.cells;
  UndoFileSide* side = step.kind == UndoStepKind::Load ? &h.sides[h.sides_done++] : nullptr;
  apply(step, first, side, true, name, col, row);
  return true;
}

int undoable_steps() { return static_cast<int>(history.done); }
int redoable_steps() { return static_cast<int>(history.steps.size() - history.done); }
size_t history_bytes() { return history.bytes; }

void reset_undo_history() {
  history = UndoSteps();
  under_way = UndoStepUnderWay();
}
