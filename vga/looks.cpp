#include "vga/looks.h"

#include <cmath>

#include "vga/text_raster.h"

namespace vga {
namespace {

// dos: text mode 3, blinking every 16 frames of 70 Hz; chocolate: 8-pixel
// cells at 250 ms; gzdoom: 8-pixel cells, its own quit line under the
// screen, 267 ms (its source's blink period; its own hex font is not in
// Debian, so the ROM font draws the cells); helion: the DOS picture at 500 ms.
constexpr Look kLooks[] = {
    {"dos", 9, 720, 400, 1600, 7, false, LookFont::Rom},
    {"chocolate", 8, 640, 400, 250, 1, false, LookFont::Rom},
    {"gzdoom", 8, 640, 416, 267, 1, true, LookFont::Rom},
    {"helion", 9, 720, 400, 500, 1, false, LookFont::Rom},
};

constexpr bool sizes_agree() {
  for (const Look& l : kLooks) {
    if (l.width != kTextColumns * l.cell_width) return false;
    if (l.height != (kTextRows + (l.quit_row ? 1 : 0)) * kCellHeight) return false;
  }
  return true;
}
static_assert(sizes_agree(), "a look's picture is its rows of cells");

}  // namespace

std::span<const Look> looks() { return kLooks; }
const Look& dos_look() { return kLooks[0]; }

const Look* find_look(std::string_view name) {
  for (const Look& l : kLooks) {
    if (name == l.name) return &l;
  }
  return nullptr;
}

int look_index(const Look& look) { return static_cast<int>(&look - kLooks); }

const Look& next_look(const Look& look) {
  return kLooks[(look_index(look) + 1) % static_cast<int>(std::size(kLooks))];
}

int blink_centiseconds(const Look& look) {
  // num / den ms in hundredths of a second, half up.
  return static_cast<int>((static_cast<long long>(look.blink_num) + 5LL * look.blink_den) / (10LL * look.blink_den));
}

const char* look_names() { return "dos, chocolate, gzdoom or helion"; }

}  // namespace vga
