#include "app/program.h"

#include "app/mode_loop.h"
#include "app/start_up.h"
#include "app/status_source.h"
#include "console/console.h"
#include "modes/commands.h"
#include "modes/modes_state.h"
#include "mouse/mouse.h"
#include "pc/machine.h"
#include "screen/colours.h"
#include "screen/screen_state.h"
#include "ui/ui_state.h"
#include "ui/windows.h"

int vellumix_main(int argc, char** argv) {
  file_name.clear();
  if (argc >= 2 && !file_name.set_name(argv[1])) {
    // Longer than any path the system opens: refused, never cut short.
    print_load_failure(argv[1]);
    return 1;
  }
  start_up(file_name);
  pc::set_status_source(gather_status);
  mode_loop(file_name);
  restore_dos_screen();
  return 0;
}

// Every folder's state, each reset by its own owner: the design's globals,
// then each folder's state of the run.
void reset_editor_state() {
  pc::reset_machine();
  reset_console();
  reset_mouse_services();
  reset_colours();
  reset_start_up();
  reset_commands();
  reset_windows();
  screen_state.reset();
  ui_state.reset();
  modes_state.reset();
}
