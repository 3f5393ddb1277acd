// ANSI art: CP437 text with the escape sequences that ANSI.SYS and art
// editors write, drawn onto a picture that never scrolls.
#pragma once
#include <cstddef>
#include <cstdint>

#include "art/art_canvas.h"

namespace art {

struct AnsiLayout {
  long long width = 80;  // columns; a character in the last one moves the cursor on at once
  bool ice = false;      // blink (SGR 5) is a bright background, as ESC [ ? 33 h also says
};

// Draws the bytes up to the first Ctrl-Z (0x1A) or the end. CR, LF, TAB
// and BS move the cursor, ESC [ ... sequences set colours and move it,
// every other byte is drawn as its glyph; unknown sequences are skipped
// whole.
void read_ansi(const uint8_t* data, size_t size, const AnsiLayout& layout, Canvas& canvas);

}  // namespace art
