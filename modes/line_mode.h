// Line mode: one call draws one straight line of the brush, from a press
// to its release, rubber-banded.
#pragma once

#include "modes/mouse_mode.h"

void line_drag();

extern const MouseMode kLineMode;
