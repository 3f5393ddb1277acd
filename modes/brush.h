// The brush: the character that boxes and strokes paint in the paint
// attribute. The blank, the design's own behaviour, until the character
// map or a pick-up chooses another; it lasts for the run and is no part of
// any file.
#pragma once

extern int brush_character;

void reset_brush();
