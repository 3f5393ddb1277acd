#include "tools/screen_show.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"

namespace endoom {

bool can_show_full_screen() {
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::strcmp(term, "dumb") == 0) return false;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  return ws.ws_col >= pc::kColumns && ws.ws_row >= pc::kRows;
}

void show_until_key(const uint8_t* screen) {
  pc::reset_machine();
  std::memcpy(pc::video.bytes, screen, pc::kVideoBytes);
  pc::video.cursor_visible = false;
  // The first draw takes the terminal over; the host blinks what blinks
  // while it waits.
  pc::wait_for_key();
  pc::take_key();
  pc::host().give_back();
}

}  // namespace endoom
