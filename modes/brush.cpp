/*
 * Keeps the brush character that painting code shares, initially a blank.
 */
#include "modes/brush.h"

int brush_character = ' ';

void reset_brush() { brush_character = ' '; }
