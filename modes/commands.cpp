#include "modes/commands.h"

#include <cstring>

#include "console/console.h"
#include "console/keys.h"
#include "mouse/mouse.h"
#include "ui/file_dialogs.h"
#include "ui/help_window.h"

int16_t quit_requested = 0;
ScreenImage clipboard_image;

namespace {

struct ExtendedCommand {
  int scan;
  void (*run)(char* name);
  bool in_text_editing;
  bool in_mode_loop;
  // Text editing switches its cursor off around the command, and on again.
  bool cursor_off;
};

void help(char*) { show_help(); }
void copy(char*) { copy_screen(); }
void paste(char*) { paste_screen(); }

// Text editing's Alt-C hides the cursor while it copies; its Alt-V does not.
constexpr ExtendedCommand kExtendedCommands[] = {
    {kScanF1, help, true, true, true},          {kScanAltH, help, true, true, true},
    {kScanF2, save_dialog, true, true, true},   {kScanAltS, save_dialog, true, true, true},
    {kScanF3, load_dialog, true, true, true},   {kScanAltL, load_dialog, true, true, true},
    {kScanAltC, copy, true, true, true},        {kScanAltV, paste, true, true, false},
};

}  // namespace

void copy_screen() {
  mouse_hide();
  save_screen(clipboard_image);
  mouse_show();
}

void paste_screen() {
  mouse_hide();
  restore_screen(clipboard_image);
  mouse_show();
}

bool run_extended_command(int scan, Loop loop, char* name) {
  for (const ExtendedCommand& command : kExtendedCommands) {
    if (command.scan != scan) continue;
    bool here = loop == Loop::TextEditing ? command.in_text_editing : command.in_mode_loop;
    if (!here) return false;
    bool cursor_off = loop == Loop::TextEditing && command.cursor_off;
    if (cursor_off) set_cursor_shape(None);
    command.run(name);
    if (cursor_off) set_cursor_shape(Normal);
    return true;
  }
  return false;
}

void reset_commands() {
  quit_requested = 0;
  std::memset(clipboard_image, 0, sizeof clipboard_image);
}
