// Block mode: a drag selects a rectangle and lifts a copy of it, which then
// floats with its top-left cell under the pointer until a click stamps it.
// The floating copy is no part of the document: it covers it as an open
// window does, and the mode loop takes it off before every key and puts it
// on again after, so no command, save or copy ever sees it.
#pragma once

#include "modes/mouse_mode.h"
#include "screen/screen_image.h"

// One press in block mode: with a copy floating, a click stamps it (one
// step of the history) and a drag selects anew; otherwise a drag selects.
void block_press();
bool block_floating();
// The float off the screen, the cells under it back; on again under the
// pointer when a copy floats.
void take_float_off();
void put_float_on();
// A float on the screen moves to the pointer's cell.
void follow_pointer();
// Esc, or leaving the mode: nothing floats; the lifted block stays for
// Insert.
void drop_float();
// Insert: the lifted block floats again.
void float_again();
// Cells made elsewhere (big letters, a picture) become the lifted block,
// floating, up to the screen's size; they came from no place of the
// document, so Delete blanks nothing.
void float_cells(const Cell* cells, int width, int height);
// H and V: the floating copy mirrored, its glyphs too.
void mirror_float_left_right();
void mirror_float_top_bottom();
// Delete: the rectangle the floating copy came from becomes blanks in the
// paint attribute.
void blank_block_source();

extern const MouseMode kBlockMode;
