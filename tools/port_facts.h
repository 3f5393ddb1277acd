// What each family of DOOM ports does with a text screen when it quits:
// which lump it takes, whether it is shown by default, how it is drawn.
// One row a family, in tools/port_facts.cpp; `endoom check` reads only this.
#pragma once
#include <span>

namespace endoom {

// How a family picks the lump it shows.
enum class LumpChoice {
  LastEndoom,         // the last ENDOOM, whatever its size
  EndoomOrEndboom,    // a PWAD's ENDOOM or ENDBOOM first; both of equal standing: one at random
  LastEndoomIf4000,   // the last ENDOOM, only when it is exactly 4000 bytes
};

// Whether the screen is shown with the port's own settings.
enum class ByDefault {
  NotStated,  // the facts gathered say nothing either way
  Shown,
  Hidden,
  Varies,     // differs between versions
};

struct PortFamily {
  const char* id;        // for scripts: "odamex"
  const char* name;      // as the report names it: "Chocolate Doom, Crispy Doom"
  const char* drawing;   // how the screen is drawn: "libtextscreen, 8x16 cells, 640x400"
  int cell_width;        // pixels a cell is wide: 9 only where a 9th column is drawn
  int blink_ms;          // one blink phase
  LumpChoice choice;
  ByDefault by_default;
  const char* setting;   // what shows it where it is hidden, or nullptr
  const char* notes;     // further facts, each line one; nullptr for none
  bool prints_to_terminal;  // the screen goes to the terminal that started the port
  int closes_after_s;    // 0: waits for a key
  const char* source;    // where the facts were read: "repository commit: file"
};

std::span<const PortFamily> port_families();

}  // namespace endoom
