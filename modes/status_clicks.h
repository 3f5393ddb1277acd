// Clicks on the status row, in text editing and every mouse mode: a swatch
// takes a colour, the blink mark toggles blink, a glyph of the set acts as
// its Alt key, the brush opens the character map. None is an undo step,
// and none reaches the document.
#pragma once

// Acts on a click on the status row that waits; false when none does.
bool serve_status_click();
