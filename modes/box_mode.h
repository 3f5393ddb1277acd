// Rubber-band boxes: one call draws one box, from a press to its release.
#pragma once

#include "modes/mouse_mode.h"

void box_drag();

extern const MouseMode kBoxMode;
