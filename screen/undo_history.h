// The document's history, for Alt-Z and Alt-Y. A step opens before a
// command that may change the document and closes after it; it keeps only
// the cells that then differ, each once, with its value before and after,
// so a command that draws and puts back in between (a rubber band, a
// window) costs nothing. Steps since start-up are kept within
// kHistoryBytes, the oldest dropped first.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>

#include "screen/file_name.h"

constexpr size_t kHistoryBytes = size_t{16} << 20;

// Opening a step closes the one that is open.
void open_step();
// A typing run stays open across keys; its cursor where it began and where
// it ended come back with its undo and redo.
void open_typing_step(int col, int row);
bool typing_step_open();
// A load keeps the file the document was before it: the current name (and
// whether the editor made it up), the remembered file and the image last
// loaded or saved.
void open_load_step(const FileName& name);
// What differs becomes a step; nothing differs, no step. A new step drops
// what could be redone.
void close_step();
void close_typing_step(int col, int row);
// A load that loaded is a step even where the screen stays the same.
void close_load_step(const FileName& name);

// False when there is nothing to take back or put again. A load's step
// swaps name, the remembered file and the
// baseline with the ones it keeps; a typing run's step sets col and row.
bool undo_step(FileName& name, int& col, int& row);
bool redo_step(FileName& name, int& col, int& row);

// How many steps can be undone and redone.
int undoable_steps();
int redoable_steps();
// The bytes the kept steps take, as the history counts them.
size_t history_bytes();

void reset_undo_history();
