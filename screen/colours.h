// The current colours and the two rules that make them an attribute byte.
#pragma once

// Colour 0-15, plus 128 while new text and paint blink.
extern int current_foreground;
// Colour 0-7.
extern int current_background;

void toggle_blink();
void set_foreground_colour(int colour);
void set_background_colour(int colour);
void cycle_background();
// Box and drawing modes.
int paint_attribute();
// Typing keeps the background of the cell typed over.
int typing_attribute(int cell_attribute);
void reset_colours();
