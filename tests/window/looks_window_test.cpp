// The window in each look and aspect: its size, its pixels (the look's cells,
// its quit row, rows repeated for a 4:3 display), the status strip naming the
// look, F10 stepping through them, and the pointer read back through the
// stretch so that half-block mode finds the dot under it.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <string>

#include "tests/window/window_fixture.h"
#include "window/layout.h"

using namespace wtest;

namespace {

// A screen with some of everything, one cell blinking.
std::vector<uint8_t> busy_screen() {
  std::vector<uint8_t> s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = static_cast<uint8_t>(0xB0 + i % 48);
    s[i * 2 + 1] = static_cast<uint8_t>(0x10 + i % 0x70);
  }
  s[(10 * 80 + 20) * 2 + 1] = 0x8E;
  return s;
}

// The strip's right end shows the look's name in the row's colours.
void expect_strip_names(const char* look) {
  std::vector<uint8_t> row = status_screen(look);
  const std::string name(look);
  std::string shown;
  for (size_t i = 0; i < name.size(); ++i) shown += static_cast<char>(row[(80 - name.size() + i) * 2]);
  EXPECT_EQ(shown, name);
  EXPECT_EQ(row[(80 - name.size() - 1) * 2], ' ') << "a blank before it";
}

struct LookCase {
  const char* look;
  vga::Aspect aspect;
  int width, height;  // the window at scale 1, the strip in it
  friend void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.look << (c.aspect == vga::Aspect::Dos ? " dos aspect" : "");
  }
};

const LookCase kLooks[] = {
    {"dos", vga::Aspect::Square, 720, 416},     {"chocolate", vga::Aspect::Square, 640, 416},
    {"gzdoom", vga::Aspect::Square, 640, 432},  {"helion", vga::Aspect::Square, 720, 416},
    {"dos", vga::Aspect::Dos, 720, 556},        {"chocolate", vga::Aspect::Dos, 640, 496},
    {"gzdoom", vga::Aspect::Dos, 640, 496},
};

class WindowLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(WindowLooks, OpenAtTheLooksSizeDrawnAsTheRasteriserDrawsIt) {
  const LookCase& c = GetParam();
  TempDir dir;
  dir.write("pic.bin", busy_screen());
  const vga::Look* look = vga::find_look(c.look);
  ASSERT_NE(look, nullptr);
  WindowRun run(1, look, c.aspect);
  bool looked = false;
  run.then([&](ScriptedWindowHost& h) {
    Frame f = window_frame(h);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_STREQ(h.look().name, c.look);
    window::BlinkClock clock(0, look->blink_num, look->blink_den);
    Difference d = compare(f, expected_frame(f.width, f.height, h.placement(), clock.blink_visible(h.clock),
                                             clock.cursor_on(h.clock), *look));
    EXPECT_EQ(d.count, 0) << "first difference at (" << d.x << ", " << d.y << ")";
    expect_strip_names(c.look);
    looked = true;
  });
  run.run({dir.file("pic.bin")});
  EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(Looks, WindowLooks, ::testing::ValuesIn(kLooks), [](const auto& p) {
  return std::string(p.param.look) + (p.param.aspect == vga::Aspect::Dos ? "Stretched" : "");
});

// F10 steps dos, chocolate, gzdoom, helion and round again; a window at its
// own size takes each look's size; nothing reaches the document.
TEST(WindowLooks, F10StepsThroughTheLooksAndTheStripNamesEach) {
  TempDir dir;
  const std::vector<uint8_t> screen = busy_screen();
  dir.write("pic.bin", screen);
  WindowRun run(1);
  const char* order[] = {"chocolate", "gzdoom", "helion", "dos"};
  const int widths[] = {640, 640, 720, 720}, heights[] = {416, 432, 416, 416};
  int steps = 0;
  run.then([&](ScriptedWindowHost& h) {
    EXPECT_STREQ(h.look().name, "dos");
    key(SDLK_F10);
    nudge();
  });
  for (int i = 0; i < 4; ++i) {
    run.then([&, i](ScriptedWindowHost& h) {
      SCOPED_TRACE(order[i]);
      EXPECT_STREQ(h.look().name, order[i]);
      Frame f = window_frame(h);
      EXPECT_EQ(f.width, widths[i]);
      EXPECT_EQ(f.height, heights[i]);
      // The blink and the cursor started again with the look: either phase.
      long least = -1;
      for (int phases = 0; phases < 4; ++phases) {
        Difference d = compare(f, expected_frame(f.width, f.height, h.placement(), phases & 1, phases & 2, h.look()));
        if (least < 0 || d.count < least) least = d.count;
      }
      EXPECT_EQ(least, 0);
      expect_strip_names(order[i]);
      // The document as it was, the pointer's cell (1,1) aside.
      EXPECT_EQ(std::vector<uint8_t>(pc::video.bytes + 2, pc::video.bytes + 4000),
                std::vector<uint8_t>(screen.begin() + 2, screen.end()));
      ++steps;
      key(SDLK_F10);
      nudge();
    });
  }
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(steps, 4);
}

// Each look's blink phase, from its start.
TEST(WindowLooks, EachLookBlinksAtItsOwnRate) {
  struct Case {
    const char* look;
    int64_t turn_ms;
  };
  for (Case c : {Case{"dos", 229}, Case{"chocolate", 250}, Case{"gzdoom", 267}, Case{"helion", 500}}) {
    SCOPED_TRACE(c.look);
    const vga::Look* look = vga::find_look(c.look);
    window::BlinkClock clock(1000, look->blink_num, look->blink_den);
    EXPECT_TRUE(clock.blink_visible(1000 + c.turn_ms - 1));
    EXPECT_FALSE(clock.blink_visible(1000 + c.turn_ms));
    EXPECT_EQ(clock.next_change_ms(1000, true, false), 1000 + c.turn_ms);
    EXPECT_EQ(clock.next_change_ms(1000 + c.turn_ms, true, false), 1000 + (2 * look->blink_num + look->blink_den - 1) / look->blink_den);
    // The cursor keeps the VGA's 8 frames whatever the look.
    EXPECT_EQ(clock.next_change_ms(1000, true, true), 1000 + 115);
  }
}

// At scale 1 under the dos aspect, shown rows 97 and 98 of the picture
// repeat drawn rows 71 and 72: the upper half of the fifth row of cells and
// the lower. Without the mapping back they would be the seventh row.
struct StretchedPixel {
  int y, row, unit_row;
};

TEST(StretchedLayout, ThePointerMapsBackThroughTheRepeatedRows) {
  const window::Frame frame = window::frame_of(vga::dos_look(), vga::Aspect::Dos);
  EXPECT_EQ(frame.height, 540);
  EXPECT_EQ(frame.raster_height, 400);
  window::Placement p = window::place_picture(720, 556, true, frame);
  EXPECT_EQ(p.scale, 1);
  EXPECT_EQ(p.strip_y(), 540);
  for (StretchedPixel c : {StretchedPixel{0, 1, 0}, StretchedPixel{97, 5, 3}, StretchedPixel{98, 5, 4},
                           StretchedPixel{107, 5, 7}, StretchedPixel{108, 6, 0}, StretchedPixel{539, 25, 7}}) {
    int col = 0, row = 0;
    window::cell_under(p, 100, c.y, col, row);
    EXPECT_EQ(row, c.row) << "y " << c.y;
    EXPECT_EQ(window::unit_row_under(p, c.y), c.unit_row) << "y " << c.y;
  }
  // Columns of 8-pixel cells in the chocolate look.
  window::Placement choc = window::place_picture(640, 496, true, window::frame_of(*vga::find_look("chocolate"), vga::Aspect::Dos));
  int col = 0, row = 0;
  window::cell_under(choc, 639, 479, col, row);
  EXPECT_EQ(col, 80);
  EXPECT_EQ(row, 25);
  window::cell_under(choc, 8, 0, col, row);
  EXPECT_EQ(col, 2);
}

TEST(StretchedLayout, HalfBlockModePaintsTheDotThePixelShows) {
  TempDir dir;
  dir.write("pic.bin", std::vector<uint8_t>(4000, 0));
  WindowRun run(1, &vga::dos_look(), vga::Aspect::Dos);
  const int x10 = 9 * 9 + 4, x12 = 11 * 9 + 4;
  bool looked = false;
  run.then([&](ScriptedWindowHost&) {
       key(SDLK_d, KMOD_LALT);
       move_to(x10, 97);
       button(true, SDL_BUTTON_LEFT, x10, 97);
     })
      .then([&](ScriptedWindowHost& h) {
        EXPECT_EQ(h.placement().height(), 540);
        button(false, SDL_BUTTON_LEFT, x10, 97);
        move_to(400, 300);
      })
      .then([&](ScriptedWindowHost&) {
        move_to(x12, 98);
        button(true, SDL_BUTTON_LEFT, x12, 98);
      })
      .then([&](ScriptedWindowHost&) {
        button(false, SDL_BUTTON_LEFT, x12, 98);
        move_to(400, 300);
      })
      .then([&](ScriptedWindowHost&) {
        // The colours of a cell's upper and lower dot, as the dot rules read them.
        auto dots = [](int col, int row) {
          const uint8_t* cell = &pc::video.bytes[((row - 1) * 80 + col - 1) * 2];
          const int fg = cell[1] & 0x0F, bg = (cell[1] >> 4) & 0x07;
          switch (cell[0]) {
            case 0xDF: return std::pair{fg, bg};
            case 0xDC: return std::pair{bg, fg};
            case 0xDB: return std::pair{fg, fg};
            default: return std::pair{bg, bg};
          }
        };
        EXPECT_EQ(dots(10, 5), std::pair(7, 0)) << "the upper dot of row 5";
        EXPECT_EQ(dots(12, 5), std::pair(0, 7)) << "the lower dot of row 5";
        EXPECT_EQ(dots(10, 7), std::pair(0, 0));
        EXPECT_EQ(dots(12, 7), std::pair(0, 0));
        EXPECT_EQ(dots(10, 6), std::pair(0, 0));
        looked = true;
      });
  run.run({dir.file("pic.bin")});
  EXPECT_TRUE(looked);
}

}  // namespace
