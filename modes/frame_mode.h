// Frame mode: one call draws one rectangle outline, from a press to its
// release, rubber-banded, the inside left as it was. The style lasts for
// the run: single lines at start-up, then whatever Alt-R last stepped to.
#pragma once

#include "modes/modes_state.h"
#include "modes/mouse_mode.h"

// Single, double, the brush, and round again.
void step_frame_style();
void frame_drag();

extern const MouseMode kFrameMode;
