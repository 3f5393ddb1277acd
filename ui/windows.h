// The shadowed, framed window every other window is drawn with, and the two
// small windows built on it.
#pragma once
#include <cstdint>

// When set, the next window's title is written without a blank on each side.
extern bool plain_title;
// As at load: plain_title clear.
void reset_windows();

// The caller has opened a frame (ui/window_frame.h); afterwards the inside
// of the frame is the text window.
void open_window(int left, int top, int right, int bottom, int attr, const char* title);
// Waits for a press of either button or a key, and takes the key: one
// character, or the whole key word when whole_key is set. A paste counts
// as one key, the rest of it dropped.
void wait_key_or_press(bool whole_key);
// Shows the message until a key or a press; the screen comes back. A
// message too long for one line goes on over the window's rows.
void show_error(const char* message);
// Waits for a typed lower-case 'y' or 'n' and returns it.
int typed_yes_or_no();
// 1 on "y", 0 on "n"; on "y" the question stays on the screen.
int confirm_quit();
