// Rubber-band boxes: one call draws one box, from a press to its release.
#pragma once

void box_drag();
