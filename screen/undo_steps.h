// The undo history's steps as it keeps them: each step's kind and cursor,
// its changed cells and a load's file, with a running count of the bytes
// they take against the history's limit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "screen/file_name.h"
#include "screen/file_record.h"
#include "screen/screen_image.h"

enum class UndoStepKind : uint8_t {
  Change,  // a command's cells
  Typing,  // a typing run's cells, and the cursor before and after it
  Load,    // a load's cells, and the file the document was before it
};

// Eight bytes a step; its cells and a load's file lie in their own lists,
// in the order of the steps.
struct UndoStep {
  UndoStepKind kind;
  uint8_t before_col, before_row, after_col, after_row;
  uint16_t cells;
};

struct UndoCell {
  uint16_t index;
  Cell before, after;
};

struct UndoFileSide {
  FileName name;
  RememberedFile record;
  bool name_made_up;
  bool baseline_known;
  ScreenImage baseline;
};

inline size_t cost_of(const UndoStep& step) {
  return sizeof(UndoStep) + step.cells * sizeof(UndoCell) + (step.kind == UndoStepKind::Load ? sizeof(UndoFileSide) : 0);
}

// The steps from the oldest on; those before `done` can be undone, the
// rest redone. Each list counts how many of its entries belong to the
// steps before done.
struct UndoSteps {
  std::deque<UndoStep> steps;
  std::deque<UndoCell> cells;
  std::deque<UndoFileSide> sides;
  size_t done = 0, cells_done = 0, sides_done = 0;
  size_t bytes = 0;

  void drop_oldest() {
    const UndoStep& step = steps.front();
    bytes -= cost_of(step);
    cells.erase(cells.begin(), cells.begin() + step.cells);
    cells_done -= step.cells;
    if (step.kind == UndoStepKind::Load) {
      sides.pop_front();
      --sides_done;
    }
    steps.pop_front();
    --done;
  }

  void drop_redoable() {
    for (size_t i = done; i < steps.size(); ++i) bytes -= cost_of(steps[i]);
    steps.resize(done);
    cells.resize(cells_done);
    sides.resize(sides_done);
  }
};


// The step under way.
struct UndoStepUnderWay {
  bool open = false;
  UndoStepKind kind = UndoStepKind::Change;
  int col = 0, row = 0;
  ScreenImage opened;
  UndoFileSide side;
};

