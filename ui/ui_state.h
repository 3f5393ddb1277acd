// What the windows keep for the run beyond the design's own globals: the
// glyph the character map chose last. One struct with one reset, which the
// editor's reset list calls.
#pragma once

struct UiState {
  // Where the character map's highlight opens: the blank at first.
  int last_chosen_glyph = ' ';

  void reset();
};

extern UiState ui_state;
