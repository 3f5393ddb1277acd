/*
 * Reads and echoes one line at the cursor, keeping the buffer and the screen column in step until
 * Enter or Esc.
 */
#include "ui/line_input.h"

#include <cstring>

#include "console/console.h"

int16_t read_line(char* buffer, int16_t max) {
  const int16_t start = static_cast<int16_t>(cursor_col());
  int16_t room = static_cast<int16_t>(window_right() - start);
  if (room <= 0) return -2;
  // The tighter of window and buffer wins: 33 columns with a max of 20 take 20 characters.
  if (room > max) room = max;
  int16_t index = 0;
  for (;;) {
    int ch = read_char();
    // Pasted text is typed; its control characters (a line break, Esc,
    // Backspace among them) are dropped.
    if (ch < 32 && char_paste_state()) continue;
    if (ch == 8) {
      if (cursor_col() > start) {
        go_to(cursor_col() - 1, cursor_row());
        clear_to_line_end();
        if (index > 0) --index;
      } else {
        go_to(start, cursor_row());
        clear_to_line_end();
        index = 0;
      }
    } else if (ch == 13) {
      buffer[index] = '\0';
      // Measured anew, as a stored zero byte would end the text before index.
      return static_cast<int16_t>(std::strlen(buffer));
    } else if (ch == 27) {
      buffer[0] = '\0';
      return -1;
    } else if (cursor_col() < start + room && index < room) {
      buffer[index++] = static_cast<char>(ch);
      write_char(ch);
    }
  }
}
