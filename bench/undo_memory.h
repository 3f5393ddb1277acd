// What the undo history keeps, as the history itself counts it, for steps
// made by the editor running in this process on a host of its own.
#pragma once
#include <cstddef>

namespace bench {

struct UndoMemory {
  int strokes = 0;            // one-cell strokes made
  int stroke_steps = 0;       // steps the history holds after them
  size_t stroke_bytes = 0;    // what they take
  size_t paste_bytes = 0;     // one whole-screen paste (Alt-V), all 2000 cells
  size_t typing_bytes = 0;    // one run of ten typed characters
};

// Runs the editor through the given number of one-cell strokes (the button
// held over a cell for a few passes, then let go) in drawing mode, and
// through one paste and one typing run.
UndoMemory measure_undo_memory(int strokes);

}  // namespace bench
