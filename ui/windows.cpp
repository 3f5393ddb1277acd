#include "ui/windows.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/screen_image.h"
#include "screen/cell_operations.h"
#include "ui/error_text.h"
#include "ui/window_frame.h"

bool plain_title = false;

void reset_windows() { plain_title = false; }

void open_window(int left, int top, int right, int bottom, int attr, const char* title) {
  fill_rect(left + 2, top + 1, right + 2, bottom + 1, ' ', 0);
  fill_rect(left, top, right, bottom, ' ', attr);
  draw_frame(left, top, right, bottom, attr);
  set_text_attribute(attr);
  int length = static_cast<int>(std::strlen(title));
  go_to(left + (right - left) / 2 - length / 2, top);
  if (plain_title) {
    write_text(title);
  } else {
    write_char(' ');
    write_text(title);
    write_char(' ');
  }
  plain_title = false;
  set_window(left + 1, top + 1, right - 1, bottom - 1);
}

void wait_key_or_press(bool whole_key) {
  for (;;) {
    if (mouse_pressed_since(Button::Either)) return;
    if (key_waiting()) {
      bool pasted;
      if (whole_key) {
        pasted = paste_state() != 0;
        read_key();
      } else {
        read_char();
        pasted = char_paste_state() != 0;
      }
      // A whole paste is one key: it closes the window once, and none of it
      // is left over for what comes next.
      if (pasted) drop_rest_of_paste();
      return;
    }
    pc::idle();
  }
}

void show_error(const char* message) {
  WindowFrame frame;
  open_frame(frame);
  open_window(15, 11, 69, 15, 78, "Error!");
  set_text_attribute(79);
  // One line stands on the middle row; a longer message starts there too
  // unless it needs all three.
  std::vector<std::string> lines = error_lines(message);
  int row = lines.size() == kErrorLineCount ? 1 : 2;
  for (const std::string& line : lines) {
    go_to(4, row++);
    write_text(line.c_str());
  }
  set_screen_window();
  set_text_attribute(7);
  mouse_show();
  wait_key_or_press(false);
  close_frame(frame);
}

int typed_yes_or_no() {
  // Only a typed lower-case answer counts, taken as a whole key word: an
  // extended key (Alt-2 is scan code 0x79, 'y'), the second half of one
  // left waiting by an earlier read_char, and pasted text never answer. The
  // mouse is not asked.
  for (;;) {
    while (!key_waiting()) pc::idle();
    bool pasted = paste_state() != 0;
    int ch = read_key() & 0xFF;
    if (pasted) {
      drop_rest_of_paste();
    } else if (ch == 'y' || ch == 'n') {
      return ch;
    }
  }
}

int confirm_quit() {
  WindowFrame frame;
  set_cursor_shape(CursorShape::None);
  open_frame(frame);
  plain_title = true;
  open_window(25, 11, 52, 17, 31, "");
  set_screen_window();
  go_to(26, 12);
  write_text("    Do you want to quit?");
  go_to(26, 15);
  write_text("         y or n");
  mouse_show();
  set_cursor_shape(CursorShape::Normal);
  if (typed_yes_or_no() == 'y') {
    mouse_show();
    close_frame_keeping_screen(frame);
    return 1;
  }
  close_frame(frame);
  return 0;
}
