// Free-hand painting: one call paints one stroke, from a press to its release.
#pragma once

#include "modes/mouse_mode.h"

void draw_drag();

extern const MouseMode kDrawingMode;
