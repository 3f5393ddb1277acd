// What the windows keep for the run beyond the design's own globals: the
// glyph the character map chose last, the fonts of the big letters and the
// one chosen. One struct with one reset, which the editor's reset list calls.
#pragma once
#include <string>
#include <vector>

#include "letters/font_files.h"

struct UiState {
  // Where the character map's highlight opens: the blank at first.
  int last_chosen_glyph = ' ';
  // Alt-T's fonts, found at its first use; the one chosen, and the text
  // typed last, which the window opens with.
  bool fonts_read = false;
  std::vector<letters::FontInfo> fonts;
  int big_letters_font = 0;
  std::string big_letters_text;
  // The picture Alt-I converted last, which its window offers again.
  std::string last_picture;

  void reset();
};

extern UiState ui_state;
