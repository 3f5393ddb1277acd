#include "screen/colours.h"

int current_foreground = 7;
int current_background = 1;

void toggle_blink() { current_foreground += current_foreground >= 128 ? -128 : 128; }

void set_foreground_colour(int colour) {
  current_foreground = (colour & 0x0F) + (current_foreground >= 128 ? 128 : 0);
}

void set_background_colour(int colour) { current_background = colour & 0x07; }

void cycle_background() { current_background = (current_background + 1) % 8; }

int paint_attribute() { return current_background * 16 + current_foreground; }

// The two blink bits add and carry out of the byte: an exclusive or.
int typing_attribute(int cell_attribute) { return ((cell_attribute & 0xF0) + current_foreground) % 256; }

void reset_colours() {
  current_foreground = 7;
  current_background = 1;
}
