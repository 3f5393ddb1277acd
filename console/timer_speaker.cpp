#include "console/console.h"
#include "pc/machine.h"

void pause_ms(unsigned ms) { pc::pause_ms(ms); }

// The tone stays as it is at 18 Hz and below, as the PC's timer cannot
// sound it.
void tone_on(unsigned hz) {
  if (hz <= 18) return;
  pc::tone_on(hz);
}

void tone_off() { pc::tone_off(); }

void beep(unsigned hz, unsigned ms) {
  tone_on(hz);
  pause_ms(ms);
  tone_off();
}

void bell() { beep(880, 100); }
