// Free-hand painting: one call paints one stroke, from a press to its release.
#pragma once

void draw_drag();
