// A line of text in a FIGfont, laid out as figlet 2.2.5 lays it out: each
// character's glyph moved up to the last as far as the layout lets it
// (kerning: until they touch; smushing: one column further where the rules
// make one character of the two).
#pragma once
#include <string>
#include <vector>

#include "letters/fig_font.h"

namespace letters {

// The rows of the line, hardblanks still in. `layout` is the font's own
// (font.layout), 0 for full width, or kKern for fitted.
std::vector<std::u32string> lay_out(const FigFont& font, const std::u32string& text, int layout);

}  // namespace letters
