#include "app/banner.h"

#include "ui/credits.h"
#include "console/console.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/screen_image.h"
#include "ui/window_frame.h"
#include "ui/windows.h"

namespace {

constexpr const char* kProgramName = " VELLUMIX";

// Line feed keeps the column; the carriage return then goes back to the
// left edge of the inside.
constexpr const char* kBannerText =
    "\n\r\n\r    ENDOOM editing utility for DOOM"
    "\n\r             "
    "\n\r\n\r          " VELLUMIX_CREDIT
    "\n\r           " VELLUMIX_CONTACT;

}  // namespace

void show_banner() {
  WindowFrame frame;
  plain_title = true;
  open_frame(frame);
  open_window(20, 7, 60, 17, 31, "");
  write_text("                ");
  // Blinking letters on blue, foreground 0 for the first and i for letter i.
  for (int i = 1; i <= 8; ++i) {
    set_text_attribute(i == 1 ? 144 : 144 + i);
    write_char(kProgramName[i]);
  }
  set_text_background(1);
  set_text_colour(15);
  write_formatted(kBannerText);
  beep(196, 200);
  pause_ms(10);
  beep(196, 200);
  pause_ms(10);
  beep(196, 200);
  pause_ms(10);
  beep(261, 700);
  // Only a key ends it; the pointer stays hidden all the while. A whole
  // paste is one key, none of it left over for the editor.
  while (!key_waiting()) pc::idle();
  bool pasted = paste_state() != 0;
  read_key();
  if (pasted) drop_rest_of_paste();
  put_back_frame(frame);
  set_screen_window();
  mouse_show();
}
