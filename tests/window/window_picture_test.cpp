// The window shows video memory pixel for pixel as the rasteriser draws it:
// at the window's whole scale, centred on black when the window is larger,
// blinking and with the cursor at the hardware's rates, redrawing only what
// changed and setting no timer when nothing can change by itself.
#include <gtest/gtest.h>

#include "tests/window/window_fixture.h"

using namespace wtest;

namespace {

// Every character in every attribute somewhere, blink bits included.
std::vector<uint8_t> every_cell() {
  std::vector<uint8_t> s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = static_cast<uint8_t>(i);
    s[i * 2 + 1] = static_cast<uint8_t>(i * 7 / 3);
  }
  return s;
}

void expect_shows_video(const ScriptedWindowHost& host, bool blink_visible, bool cursor_on, const char* when) {
  Frame got = window_frame(host);
  Frame want = expected_frame(got.width, got.height, host.placement(), blink_visible, cursor_on);
  Difference d = compare(got, want);
  EXPECT_EQ(d.count, 0) << when << ": first difference at (" << d.x << ", " << d.y << ")";
}

// At the phases of the host's clock (the window opened at 0).
void expect_shows_video(const ScriptedWindowHost& host, const char* when) {
  window::BlinkClock clock(0);
  expect_shows_video(host, clock.blink_visible(host.clock), clock.cursor_on(host.clock), when);
}

}  // namespace

TEST(WindowPicture, PixelExactAtScaleTwoAndCentredOnBlackWhenResized) {
  TempDir dir;
  dir.write("pic.bin", every_cell());
  WindowRun run(2);
  bool looked = false;
  run.then([&](ScriptedWindowHost& h) {
       EXPECT_EQ(h.placement().scale, 2);
       EXPECT_EQ(h.placement().x, 0);
       Frame f = window_frame(h);
       EXPECT_EQ(f.width, 1440);
       EXPECT_EQ(f.height, 832) << "the strip's 16 rows at scale 2 under the picture";
       expect_shows_video(h, "as opened");
       SDL_SetWindowSize(h.sdl_window(), 1700, 1000);
       nudge();
     })
      .then([&](ScriptedWindowHost& h) {
        // Larger than 2x, smaller than 3x: still 2x, in the middle with
        // the strip.
        EXPECT_EQ(h.placement().scale, 2);
        EXPECT_EQ(h.placement().x, 130);
        EXPECT_EQ(h.placement().y, 84);
        Frame f = window_frame(h);
        ASSERT_EQ(f.width, 1700);
        EXPECT_EQ(f.at(0, 0), 0u);
        EXPECT_EQ(f.at(129, 500), 0u);
        EXPECT_EQ(f.at(500, 84 + 832), 0u) << "black under the strip";
        EXPECT_EQ(f.at(1699, 999), 0u);
        expect_shows_video(h, "resized");
        SDL_SetWindowSize(h.sdl_window(), 2200, 1250);
        nudge();
      })
      .then([&](ScriptedWindowHost& h) {
        EXPECT_EQ(h.placement().scale, 3);
        expect_shows_video(h, "three times");
        looked = true;
      });
  run.run({dir.file("pic.bin")});
  EXPECT_TRUE(looked);
}

TEST(WindowPicture, BlinksEvery16FramesAndTheCursorEvery8) {
  TempDir dir;
  dir.write("pic.bin", every_cell());
  WindowRun run(1);
  // The frame counter at 70 a second: frame 160 starts at 2285.7 ms, 168
  // at 2400, 176 at 2514.3, 184 at 2628.6. Blinking cells show in frames
  // 160-175, the cursor in 160-167 and 176-183.
  struct Moment {
    int64_t at;
    bool blink_visible, cursor_on;
    int64_t next_change;
  };
  const Moment moments[] = {{2285, false, false, 2286}, {2286, true, true, 2400}, {2400, true, false, 2515},
                            {2514, true, false, 2515},  {2515, false, true, 2629}};
  for (const Moment& m : moments) {
    run.then([m](ScriptedWindowHost& h) {
      h.clock = m.at;
      // The phase is redrawn on the way to the input.
      nudge();
    });
    run.then([m](ScriptedWindowHost& h) {
      std::string when = "at " + std::to_string(m.at) + " ms";
      expect_shows_video(h, m.blink_visible, m.cursor_on, when.c_str());
      EXPECT_EQ(h.next_phase_ms(), m.next_change) << when;
      nudge();
    });
  }
  run.run({dir.file("pic.bin")});
}

TEST(WindowPicture, NoTimerWithoutABlinkingCellOrACursor) {
  TempDir dir;
  std::vector<uint8_t> plain(4000);
  for (int i = 0; i < 2000; ++i) {
    plain[i * 2] = 'x';
    plain[i * 2 + 1] = 0x1F;
  }
  dir.write("pic.bin", plain);
  WindowRun run(1);
  int64_t in_text = 0, in_box = 0, with_blink = 0;
  run.then([&](ScriptedWindowHost& h) {
       in_text = h.next_phase_ms();  // the cursor shows in text editing
       key(SDLK_b, KMOD_LCTRL);
     })
      .then([&](ScriptedWindowHost& h) {
        in_box = h.next_phase_ms();
        key(SDLK_t, KMOD_LCTRL);
        key(SDLK_k, KMOD_LCTRL);  // blink on for what is typed next
        type("ab");  // past the pointer's cell, which shows no blink
        key(SDLK_b, KMOD_LCTRL);
      })
      .then([&](ScriptedWindowHost& h) {
        with_blink = h.next_phase_ms();

      });
  run.run({dir.file("pic.bin")});
  EXPECT_GT(in_text, 0);
  EXPECT_EQ(in_box, -1) << "box mode hides the cursor and nothing blinks";
  EXPECT_GT(with_blink, 0) << "a blinking cell on the screen";
}

TEST(WindowPicture, RedrawsOnlyTheCellsThatChanged) {
  TempDir dir;
  dir.write("pic.bin", every_cell());
  WindowRun run(1);
  run.then([&](ScriptedWindowHost& h) {
       // Spoil one pixel far from where typing goes: a frame that drew the
       // whole window again would put it right.
       SDL_Surface* s = SDL_GetWindowSurface(h.sdl_window());
       uint32_t* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + 300 * s->pitch) + 600;
       *p = SDL_MapRGB(s->format, 1, 2, 3);
       type("Q");
     })
      .then([&](ScriptedWindowHost& h) {
        Frame got = window_frame(h);
        window::BlinkClock clock(0);
        Frame want = expected_frame(got.width, got.height, h.placement(), clock.blink_visible(h.clock),
                                    clock.cursor_on(h.clock));
        EXPECT_EQ(got.at(600, 300), 0x010203u) << "an unchanged cell was drawn again";
        Difference d = compare(got, want);
        EXPECT_EQ(d.count, 1) << "only the spoilt pixel differs: the typed cell and the cursor are drawn";
      });
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(pc::video.bytes[0], 'Q');
}
