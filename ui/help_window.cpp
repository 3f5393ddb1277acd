/*
 * Shows the key list in a window over the saved screen, waits for a key or press, then puts the
 * screen back.
 */
#include "ui/help_window.h"

#include "ui/credits.h"
#include "console/console.h"
#include "mouse/mouse.h"
#include "screen/screen_image.h"
#include "ui/window_frame.h"
#include "ui/windows.h"

namespace {

// Thirteen lines in a thirteen-row inside: the last line feed scrolls the
// empty first row away.
constexpr const char* kHelpText =
    "\n\r  F1      = HELP"
    "\n\r  F2      = SAVE ENDOOM FILE"
    "\n\r  F3      = LOAD ENDOOM FILE"
    "\n\r  ALT-C   = COPY SCREEN TO CLIPBOARD"
    "\n\r  ALT-V   = PASTE SCREEN FROM CLIPBOARD"
    "\n\r  CTRL-C  = CHANGE COLOUR"
    "\n\r  CTRL-T  = CHANGE TO TEXT EDITING MODE"
    "\n\r  CTRL-D  = CHANGE TO DRAWING MODE"
    "\n\r  CTRL-B  = CHANGE TO BOX MODE"
    "\n\r  CTRL=K  = TOGGLE TEXT BLINK"
    "\n\r  ESC     = QUIT VELLUMIX"
    "\n\r "
    "\n\r VELLUMIX v%s.%s " VELLUMIX_CREDIT;

}  // namespace

void show_help() {
  WindowFrame frame;
  open_frame(frame);
  open_window(13, 5, 67, 19, 31, "VELLUMIX Help");
  set_text_attribute(23);
  // The text is a format string with the credit joined in, so a % in the credit would be read as a
  // conversion.
  write_formatted(kHelpText, kVersionMajor, kVersionMinor);
  set_screen_window();
  set_text_attribute(7);
  // open_frame hid the pointer; it shows during the wait, and close_frame hides it again before
  // restoring the screen.
  mouse_show();
  wait_key_or_press(true);
  close_frame(frame);
}
