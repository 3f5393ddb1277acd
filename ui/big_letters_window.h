// Alt-T's window: one line of text in big letters, the font stepped with
// PgUp and PgDn, a preview of the letters as far as the window shows them.
// Enter gives the letters; Esc gives nothing.
#pragma once
#include <cstdint>

#include "letters/big_letters.h"

// The letters of the typed text in the chosen font, in this attribute;
// false after Esc, or when no font was found (the window said where fonts
// are looked for).
bool ask_big_letters(uint8_t attribute, letters::Letters& out);
