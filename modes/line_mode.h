// Line mode: one call draws one straight line of the brush, from a press
// to its release, rubber-banded.
#pragma once

void line_drag();
