// The text console: a text window, a text attribute and a cursor over the
// screen; the keyboard; the timer and the speaker.
#pragma once
#include <cstdint>

enum class CursorShape : int16_t { None = 0, Normal = 1 };

// Rectangle copies, row by row, character then attribute. Refused (0, nothing
// copied) unless 1 <= l <= r <= 80 and 1 <= t <= b <= 25.
int save_text(int l, int t, int r, int b, uint8_t* buffer);
int restore_text(int l, int t, int r, int b, const uint8_t* buffer);
// The same for the whole screen, all 2000 cells.
int save_screen(uint8_t* buffer);
int restore_screen(const uint8_t* buffer);

// The text window, in screen cells; the cursor goes to its top-left.
int set_window(int l, int t, int r, int b);
// The whole screen as the text window, as it is outside windows.
int set_screen_window();
// Window-relative; ignored outside the window.
void go_to(int col, int row);
int cursor_col();
int cursor_row();
int window_right();

void set_text_attribute(int a);
void set_text_colour(int k);
void set_text_background(int k);

// Console writes: 7 bell, 8 back one column, 10 down, 13 to the left edge;
// past the right edge back to the left edge, down by line_advance_on_wrap;
// below the bottom the window scrolls up.
void write_char(int ch);
void write_text(const char* s);
// Only "%s" is a conversion; the pieces are written as text.
void write_formatted(const char* format, ...);
void clear_to_line_end();

void set_cursor_shape(CursorShape shape);

extern int line_advance_on_wrap;

int key_waiting();
uint16_t read_key();
int shift_state();
// An extended key gives 0, then its scan code.
int read_char();
// Holds one character for the next read_char; a second is refused (-1).
// It comes back with the paste mark of the character read_char returned last.
int unread_char(int ch);

// Whether a key came from a paste: 0 when typed, otherwise pc::kPasted, with
// pc::kPasteStart also set on the first key of each paste. Never part of
// shift_state. Of the key read_key returns next (0 when none waits):
int paste_state();
// Of the character read_char returned last:
int char_paste_state();
// A window took a pasted key as its one key: the rest of that paste is
// dropped, what waits now and what of it is still to come, up to the next
// typed key or the next paste.
void drop_rest_of_paste();

void pause_ms(unsigned ms);
void tone_on(unsigned hz);
void tone_off();
// tone_on, pause_ms, tone_off: one tone that blocks while it sounds.
void beep(unsigned hz, unsigned ms);
// The console's bell, as writing character 7 sounds it.
void bell();

// Fresh console: whole-screen window, attribute 7, no held characters.
void reset_console();
void reset_keyboard_input();
