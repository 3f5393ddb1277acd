// The character map: all 256 glyphs in a window, one chosen with a click
// or with the keys.
#pragma once

// The code chosen, or -1 when the window closed without a choice (Esc,
// F4). The highlight opens on the glyph chosen last, the blank at first.
int choose_character();
