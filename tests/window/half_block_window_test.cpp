// Half-block mode in the window: the pixel under the pointer tells the
// upper dot from the lower, so Tab is not needed there.
#include <gtest/gtest.h>

#include "tests/window/window_fixture.h"

using namespace wtest;

namespace {

uint8_t ch_at(int col, int row) { return pc::video.bytes[((row - 1) * 80 + col - 1) * 2]; }
uint8_t attr_at(int col, int row) { return pc::video.bytes[((row - 1) * 80 + col - 1) * 2 + 1]; }

// A pixel of cell (col, row) at scale 1, in its upper or lower half.
int x_of(int col) { return (col - 1) * 9 + 4; }
int y_of(int row, bool lower) { return (row - 1) * 16 + (lower ? 12 : 3); }

TEST(HalfBlockWindow, TheDotUnderThePointerIsTheHalfOfTheCellItIsIn) {
  TempDir dir;
  dir.write("pic.bin", std::vector<uint8_t>(4000, 0));
  WindowRun run(1);
  int looked = 0;
  run.then([&](ScriptedWindowHost&) {
       key(SDLK_d, KMOD_LALT);
       move_to(x_of(10), y_of(10, false));
       button(true, SDL_BUTTON_LEFT, x_of(10), y_of(10, false));
     })
      .then([&](ScriptedWindowHost&) {
        button(false, SDL_BUTTON_LEFT, x_of(10), y_of(10, false));
        move_to(x_of(40), y_of(20, false));
      })
      .then([&](ScriptedWindowHost&) {
        // The upper half in the foreground, the lower black.
        EXPECT_EQ(ch_at(10, 10), 0xDF);
        EXPECT_EQ(attr_at(10, 10), 0x07);
        ++looked;
        move_to(x_of(10), y_of(10, true));
        button(true, SDL_BUTTON_LEFT, x_of(10), y_of(10, true));
      })
      .then([&](ScriptedWindowHost&) {
        button(false, SDL_BUTTON_LEFT, x_of(10), y_of(10, true));
        move_to(x_of(40), y_of(20, false));
      })
      .then([&](ScriptedWindowHost&) {
        // Both halves in the foreground, light grey: a blank on grey.
        EXPECT_EQ(ch_at(10, 10), ' ');
        EXPECT_EQ(attr_at(10, 10), 0x70);
        ++looked;
        // The background to 0, then the right button on the upper half.
        key(SDLK_LEFT, KMOD_LCTRL);
        move_to(x_of(10), y_of(10, false));
        button(true, SDL_BUTTON_RIGHT, x_of(10), y_of(10, false));
      })
      .then([&](ScriptedWindowHost&) {
        button(false, SDL_BUTTON_RIGHT, x_of(10), y_of(10, false));
        move_to(x_of(40), y_of(20, false));
      })
      .then([&](ScriptedWindowHost&) {
        // The upper half black, the lower kept.
        EXPECT_EQ(ch_at(10, 10), 0xDF);
        EXPECT_EQ(attr_at(10, 10), 0x70);
        ++looked;
        // Tab changes nothing where the pixel is known.
        key(SDLK_TAB);
        move_to(x_of(12), y_of(10, false));
        button(true, SDL_BUTTON_LEFT, x_of(12), y_of(10, false));
      })
      .then([&](ScriptedWindowHost&) {
        button(false, SDL_BUTTON_LEFT, x_of(12), y_of(10, false));
        move_to(x_of(40), y_of(20, false));
      })
      .then([&](ScriptedWindowHost&) {
        EXPECT_EQ(ch_at(12, 10), 0xDF) << "still the upper dot";
        ++looked;
      });
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(looked, 4);
}

}  // namespace
