// A 4000-byte screen as ANSI text: for a terminal now, or as an ANSI art file.
#pragma once
#include <cstdint>
#include <string>

#include "vga/palette.h"

namespace endoom {

// 25 lines of 80 cells as a terminal shows them: each glyph in UTF-8, SGR
// colours at that depth, SGR 5 on blinking cells; every line ends with a
// reset and a newline.
std::string terminal_text(const uint8_t* screen, vga::ColourDepth depth);
// The same 25 lines with the glyphs alone, for a terminal without colours:
// UTF-8 and a newline after each line, no control sequence at all.
std::string glyph_text(const uint8_t* screen);

// The byte an ANSI art file holds for a cell's character. Viewers act on
// BEL, BS, TAB, LF, CR, SUB (end of file) and ESC instead of drawing them,
// so those cells get the nearest other CP437 glyph; 0 is written as the
// blank it shows as. Every other byte is its own glyph.
uint8_t ansi_art_byte(uint8_t ch);

// The screen as ANSI art in the ANSI.SYS form: raw CP437 bytes, SGR 0/1 for
// intensity, 5 for blink, 30-37 and 40-47 in ANSI colour order, CR LF after
// each row. Each row is drawn from a saved cursor position (CSI s ... CSI u)
// so that the viewer's wrap after the 80th column adds no empty row, and
// starts with its colours in full.
std::string ansi_art(const uint8_t* screen);

}  // namespace endoom
