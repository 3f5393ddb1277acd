// The looks: how the screen shows when a game quits, one row a look. endoom's
// pictures and the window read this one table.
#pragma once
#include <span>
#include <string_view>

namespace vga {

enum class LookFont { Rom };  // the VGA ROM font (vga/rom_font.h)

struct Look {
  const char* name;
  int cell_width;        // 9 or 8 pixels
  int width, height;     // the picture at scale 1, the extra row in it
  int blink_num, blink_den;  // one blink phase lasts blink_num / blink_den ms
  bool quit_row;         // a 26th row: the quit line in grey on black
  LookFont font;
};

// dos first: today's picture.
std::span<const Look> looks();
const Look& dos_look();
// The look of that name, or null.
const Look* find_look(std::string_view name);
// Its place in looks(), and the one after it (round again).
int look_index(const Look& look);
const Look& next_look(const Look& look);
// One blink phase to the nearest hundredth of a second, as a GIF counts.
int blink_centiseconds(const Look& look);
// "dos, chocolate, gzdoom or helion", for messages.
const char* look_names();

// --aspect: square pixels, or the picture as a 4:3 display shows it.
enum class Aspect { Square, Dos };
// The height of a picture `width` wide on a 4:3 display.
constexpr int four_by_three_height(int width) { return width * 3 / 4; }
// The picture's row that row y of its stretched copy repeats (nearest
// neighbour: rows are only repeated, so every pixel keeps its colour).
constexpr int unstretched_row(int y, int height, int stretched_height) {
  return static_cast<int>(static_cast<long long>(y) * height / stretched_height);
}

}  // namespace vga
