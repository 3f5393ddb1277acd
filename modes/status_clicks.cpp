#include "modes/status_clicks.h"

#include "console/console.h"
#include "console/keys.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "screen/colours.h"

bool serve_status_click() {
  pc::StatusClick click;
  if (!pc::take_status_click(click)) return false;
  using Kind = pc::StatusTarget::Kind;
  const int index = click.target.index;
  switch (click.target.kind) {
    case Kind::Swatch:
      if (click.button == 0) {
        set_foreground_colour(index);
      } else if (index < 8) {
        set_background_colour(index);
      } else {
        // A bright background can't be shown without blinking.
        bell();
      }
      break;
    case Kind::Blink:
      toggle_blink();
      break;
    // As the keys they stand for, read next by the loop that took the click.
    case Kind::Glyph:
      pc::store_key(static_cast<uint16_t>((kScanAlt1 + index) << 8), pc::kAlt);
      break;
    case Kind::Brush:
      pc::store_key(static_cast<uint16_t>(kScanF4 << 8), 0);
      break;
    case Kind::Nothing:
      break;
  }
  return true;
}
