#include "app/start_up.h"

#include <cstdio>
#include <cstring>

#include "app/banner.h"
#include "console/console.h"
#include "modes/user_glyph_sets.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/cell_operations.h"
#include "screen/document_baseline.h"
#include "screen/escaped_text.h"
#include "screen/endoom_file.h"
#include "screen/file_record.h"

FileName file_name;
SavedDosScreen saved_dos_screen;

namespace {

bool is_help_request(const char* name) { return std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0; }

}  // namespace

void start_up(FileName& file) {
  const char* name = file.name();
  if (std::strcmp(name, "/?") == 0) {
    print_usage();
    pc::end_program(0);
  }
  if (is_help_request(name)) {
    print_help();
    pc::end_program(0);
  }
  if (std::strcmp(name, "--version") == 0) {
    print_version();
    pc::end_program(0);
  }
  // Before the screen is taken, so what is wrong with the file is read.
  take_user_glyph_sets();
  if (!mouse_reset()) {
    std::fputs("\nNo Microsoft compatible mouse found! aborting...\n", pc::standard_output());
    if (const char* reason = pc::host().no_pointing_device_reason()) {
      std::fprintf(pc::standard_output(), "%s\n", reason);
    }
    pc::end_program(1);
  }
  mouse_hide();
  line_advance_on_wrap = 0;
  saved_dos_screen.col = static_cast<int16_t>(cursor_col());
  saved_dos_screen.row = static_cast<int16_t>(cursor_row());
  save_screen(saved_dos_screen.image);
  pc::set_break_handler(on_break);
  pc::set_hang_up_handler(write_emergency_copy);
  set_cursor_shape(CursorShape::None);
  clear_canvas();
  set_screen_window();
  ScreenImage blank;
  save_screen(blank);
  set_document_baseline(blank);
  if (name[0] && !load_image(name)) {
    if (load_found_no_screen()) {
      // A WAD of maps or sounds opens on the blank screen, and a save gives
      // it an ENDOOM lump.
      remember_file(name);
    } else {
      restore_dos_screen();
      print_load_failure(name);
      pc::end_program(1);
    }
  } else if (name[0]) {
    // Art goes on under its screen's name.
    file.set_name(loaded_name());
  }
  show_banner();
  mouse_show();
}

void print_load_failure(const char* name) {
  std::fprintf(pc::standard_output(), "\n\nPlease check file %s, I can't load it!\n", escaped(name).c_str());
  // A picture says why.
  if (const char* reason = load_failure_reason(); reason[0]) std::fprintf(pc::standard_output(), "(%s)\n", reason);
}

void restore_dos_screen() {
  mouse_hide();
  restore_screen(saved_dos_screen.image);
  go_to(saved_dos_screen.col, saved_dos_screen.row - 1);
  set_cursor_shape(CursorShape::Normal);
}

int16_t on_break() {
  // A break sent from outside ends a run that may hold unsaved work.
  if (pc::break_copy_due()) write_emergency_copy();
  restore_dos_screen();
  return 0;
}

void reset_start_up() {
  file_name.clear();
  std::memset(&saved_dos_screen, 0, sizeof saved_dos_screen);
}
