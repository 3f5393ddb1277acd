// The swatch windows that choose the foreground and the background colour.
#pragma once

void pick_foreground();
void pick_background();
