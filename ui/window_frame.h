// The whole screen under a window, saved when the window opens. While the
// frame is open its saved screen is the document the hang-up copy writes.
// Every window that covers the screen opens and closes one of these.
#pragma once

#include "screen/screen_image.h"

struct WindowFrame {
  ScreenImage saved;
};

// Pointer hidden, the whole screen saved and named as the document.
void open_frame(WindowFrame& frame);
// Pointer hidden, the saved screen put back; the pointer stays hidden for
// whatever the caller still has to do before showing it.
void put_back_frame(const WindowFrame& frame);
// Pointer hidden, the saved screen put back, the frame still open: for a
// cover that moves or changes, drawn anew over the same document.
void put_back_keeping_frame(const WindowFrame& frame);
// Pointer hidden, the saved screen put back, pointer shown.
void close_frame(const WindowFrame& frame);
// Closed with what is on the screen kept: for a window whose end replaces
// the screen (a loaded file) or stays up (the answered quit question).
void close_frame_keeping_screen(const WindowFrame& frame);
