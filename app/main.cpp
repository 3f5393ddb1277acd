// The one place where the editor meets the real terminal.
#include "app/program.h"
#include "pc/machine.h"
#include "terminal/terminal_host.h"

int main(int argc, char** argv) {
  pc::install_host(&term::terminal_host());
  reset_editor_state();
  pc::end_program(vellumix_main(argc, argv));
}
