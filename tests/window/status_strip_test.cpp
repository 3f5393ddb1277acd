// The status strip under the window's picture: the rasteriser's picture of
// the status row, F12 hiding and showing it around an unchanged picture,
// its clicks as the status row's and never the document's, the blink of
// its sample, redrawn only where it changed, and the title's " *".
#include <gtest/gtest.h>

#include "tests/support/test_screens.h"
#include "tests/window/window_fixture.h"

using namespace wtest;

namespace {

uint8_t attr_at(int col, int row) { return pc::video.bytes[((row - 1) * 80 + col - 1) * 2 + 1]; }
uint8_t paint_attribute_now() {
  pc::StatusState state{};
  gather_status(state);
  return state.attribute;
}

std::string title(const ScriptedWindowHost& h) { return SDL_GetWindowTitle(h.sdl_window()); }

// The middle of a column (1-based) of the strip, in window pixels.
int strip_x(const window::Placement& p, int col) { return cell_x(p, col); }
int strip_y(const window::Placement& p) { return p.strip_y() + 8 * p.scale; }

// The window as the rasteriser draws video memory and the status row now.
Difference against_raster(const ScriptedWindowHost& h, const Frame& got) {
  window::BlinkClock clock(0);
  return compare(got, expected_frame(got.width, got.height, h.placement(), clock.blink_visible(h.clock),
                                     clock.cursor_on(h.clock)));
}

// The picture's pixels alone (the placement's 720x400 times its scale).
std::vector<uint8_t> picture_of(const Frame& f, const window::Placement& p) {
  std::vector<uint8_t> out;
  for (int y = p.y; y < p.y + p.height(); ++y) {
    const uint8_t* row = &f.rgb[(static_cast<size_t>(y) * f.width + p.x) * 3];
    out.insert(out.end(), row, row + static_cast<size_t>(p.width()) * 3);
  }
  return out;
}

}  // namespace

TEST(StatusStrip, UnderThePictureAtScaleOneAsTheRasteriserDrawsTheRow) {
  TempDir dir;
  dir.write("pic.bin", support::blank_screen());
  WindowRun run(1);
  bool looked = false;
  run.then([&](ScriptedWindowHost& h) {
       Frame f = window_frame(h);
       EXPECT_EQ(f.width, 720);
       EXPECT_EQ(f.height, 416);
       EXPECT_TRUE(h.placement().strip);
       EXPECT_EQ(h.placement().strip_y(), 400);
       std::vector<uint8_t> row = status_screen();
       EXPECT_EQ(std::string(row.begin(), row.begin() + 8), std::string("T\x70" "E\x70" "X\x70" "T\x70", 8));
       Difference d = against_raster(h, f);
       EXPECT_EQ(d.count, 0) << "first difference at (" << d.x << ", " << d.y << ")";
       key(SDLK_b, KMOD_LCTRL);
     })
      .then([&](ScriptedWindowHost& h) {
        // The mode changed: the strip shows BOX, drawn in the same frame.
        std::vector<uint8_t> row = status_screen();
        EXPECT_EQ(std::string(row.begin(), row.begin() + 6), std::string("B\x70" "O\x70" "X\x70", 6));
        Difference d = against_raster(h, window_frame(h));
        EXPECT_EQ(d.count, 0) << "first difference at (" << d.x << ", " << d.y << ")";
        looked = true;
      });
  run.run({dir.file("pic.bin")});
  EXPECT_TRUE(looked);
}

// F12 in a window at its own size and in one the user sized: the strip goes
// and comes back, the picture the same pixels, at the same whole scale.
struct ToggleCase {
  const char* name;
  int scale;
  int width, height;  // 0: as opened
  int shown_w, shown_h, hidden_w, hidden_h;
  int shown_y, hidden_y;
  friend void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }
};

const ToggleCase kToggles[] = {
    {"OwnSizeScaleOne", 1, 0, 0, 720, 416, 720, 400, 0, 0},
    {"OwnSizeScaleTwo", 2, 0, 0, 1440, 832, 1440, 800, 0, 0},
    {"SizedByTheUser", 2, 1700, 1000, 1700, 1000, 1700, 1000, 84, 100},
};

class StripToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(StripToggle, F12HidesAndShowsTheStripAroundAnUnchangedPicture) {
  const ToggleCase& c = GetParam();
  TempDir dir;
  dir.write("pic.bin", support::blank_screen());
  WindowRun run(c.scale);
  std::vector<uint8_t> picture;
  int steps = 0;
  auto check = [&](ScriptedWindowHost& h, bool strip, int w, int ht, int y) {
    Frame f = window_frame(h);
    EXPECT_EQ(h.strip_shown(), strip);
    EXPECT_EQ(f.width, w);
    EXPECT_EQ(f.height, ht);
    EXPECT_EQ(h.placement().strip, strip);
    EXPECT_EQ(h.placement().scale, c.scale);
    EXPECT_EQ(h.placement().y, y);
    Difference d = against_raster(h, f);
    EXPECT_EQ(d.count, 0) << "first difference at (" << d.x << ", " << d.y << ")";
    if (picture.empty()) {
      picture = picture_of(f, h.placement());
    } else {
      EXPECT_TRUE(picture_of(f, h.placement()) == picture) << "the picture's pixels are the same";
    }
    ++steps;
  };
  run.then([&](ScriptedWindowHost& h) {
       if (c.width) SDL_SetWindowSize(h.sdl_window(), c.width, c.height);
       nudge();
     })
      .then([&](ScriptedWindowHost& h) {
        check(h, true, c.shown_w, c.shown_h, c.shown_y);
        key(SDLK_F12);
        nudge();
      })
      .then([&](ScriptedWindowHost& h) {
        check(h, false, c.hidden_w, c.hidden_h, c.hidden_y);
        key(SDLK_F12);
        nudge();
      })
      .then([&](ScriptedWindowHost& h) {
        check(h, true, c.shown_w, c.shown_h, c.shown_y);
        // The resize's own window event may still be queued: input ends
        // the run at the next wait.
        nudge();
      });
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(steps, 3);
}

INSTANTIATE_TEST_SUITE_P(Windows, StripToggle, ::testing::ValuesIn(kToggles),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StatusStrip, F12NeverReachesTheProgram) {
  TempDir dir;
  dir.write("pic.bin", support::blank_screen());
  WindowRun run(1);
  bool help_open_after_f12 = false;
  run.then([](ScriptedWindowHost&) { key(SDLK_F1); })
      .then([&](ScriptedWindowHost&) {
        // The help window closes on any key: F12 is not one.
        key(SDLK_F12);
        nudge();
      })
      .then([&](ScriptedWindowHost& h) {
        help_open_after_f12 = std::memcmp(pc::video.bytes, support::blank_screen().data(), 4000) != 0;
        EXPECT_FALSE(h.strip_shown());
        key(SDLK_ESCAPE);
      });
  run.run({dir.file("pic.bin")});
  EXPECT_TRUE(help_open_after_f12);
}

TEST(StatusStrip, AClickOnASwatchSetsTheColourAndNeverReachesTheDocument) {
  TempDir dir;
  dir.write("pic.bin", support::blank_screen());
  WindowRun run(2);
  uint8_t after_left = 0, after_right = 0, after_drag = 0;
  int pointer_over_strip = -1;
  run.then([](ScriptedWindowHost& h) {
       window::Placement p = h.placement();
       key(SDLK_d, KMOD_LCTRL);  // drawing mode: a press of the document paints
       move_to(cell_x(p, 5), cell_y(p, 5));
     })
      .then([&](ScriptedWindowHost& h) {
        window::Placement p = h.placement();
        // Swatch 4 (column 15) with the left button, swatch 1 (column 12)
        // with the right.
        move_to(strip_x(p, 15), strip_y(p));
        button(true, SDL_BUTTON_LEFT, strip_x(p, 15), strip_y(p));
        button(false, SDL_BUTTON_LEFT, strip_x(p, 15), strip_y(p));
      })
      .then([&](ScriptedWindowHost& h) {
        pointer_over_strip = SDL_ShowCursor(SDL_QUERY);
        after_left = paint_attribute_now();
        window::Placement p = h.placement();
        button(true, SDL_BUTTON_RIGHT, strip_x(p, 12), strip_y(p));
        button(false, SDL_BUTTON_RIGHT, strip_x(p, 12), strip_y(p));
      })
      .then([&](ScriptedWindowHost& h) {
        after_right = paint_attribute_now();
        // A drag from the document onto the strip (over swatch 2) paints on
        // to the last row, and is no press of the strip.
        window::Placement p = h.placement();
        button(true, SDL_BUTTON_LEFT, cell_x(p, 13), cell_y(p, 24));
        move_to(strip_x(p, 13), strip_y(p));
        button(false, SDL_BUTTON_LEFT, strip_x(p, 13), strip_y(p));
      })
      .then([&](ScriptedWindowHost&) {
        after_drag = paint_attribute_now();
        nudge();
      });
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(pointer_over_strip, SDL_ENABLE) << "the system's pointer over the strip";
  EXPECT_EQ(after_left & 0x0F, 4) << "the left button: the foreground";
  EXPECT_EQ(after_right & 0x7F, 0x14) << "the right button: the background";
  for (int col = 1; col <= 80; ++col) {
    if (col == 13) continue;
    EXPECT_EQ(attr_at(col, 25), 0x07) << "no press of the strip painted the last row, column " << col;
  }
  EXPECT_EQ(after_drag, after_right) << "the drag's release over swatch 2 took no colour";
  EXPECT_EQ(attr_at(13, 24), after_right);
  EXPECT_EQ(attr_at(13, 25), after_right) << "the drag on the strip stays on the document's last row";
}

TEST(StatusStrip, ItsSampleBlinksWithTheColoursAndSetsTheOnlyTimer) {
  TempDir dir;
  dir.write("pic.bin", support::blank_screen());
  WindowRun run(1);
  int64_t before = 0, with_blink = 0;
  Difference hidden, as_if_shown;
  run.then([&](ScriptedWindowHost& h) {
       key(SDLK_b, KMOD_LCTRL);  // box mode: no cursor, nothing blinks
       (void)h;
     })
      .then([&](ScriptedWindowHost& h) {
        before = h.next_phase_ms();
        key(SDLK_k, KMOD_LCTRL);  // blink on for what is painted next
      })
      .then([&](ScriptedWindowHost& h) {
        with_blink = h.next_phase_ms();
        h.clock = 2285;  // a hidden phase (frame 159)
        nudge();
      })
      .then([&](ScriptedWindowHost& h) {
        Frame f = window_frame(h);
        window::Placement p = h.placement();
        hidden = compare(f, expected_frame(f.width, f.height, p, false, false));
        as_if_shown = compare(f, expected_frame(f.width, f.height, p, true, false));
      });
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(before, -1);
  EXPECT_GT(with_blink, 0) << "the strip's sample and blink mark blink";
  EXPECT_EQ(hidden.count, 0) << "first difference at (" << hidden.x << ", " << hidden.y << ")";
  EXPECT_GT(as_if_shown.count, 0) << "the hidden phase shows";
  EXPECT_GE(as_if_shown.y, 400) << "only the strip blinks";
}

TEST(StatusStrip, RedrawnOnlyWhereItChanged) {
  TempDir dir;
  dir.write("pic.bin", support::blank_screen());
  WindowRun run(1);
  uint32_t spoilt = 0;
  long differing = -1;
  run.then([&](ScriptedWindowHost& h) {
       // A pixel of swatch 4 (column 15), which typing does not change.
       SDL_Surface* s = SDL_GetWindowSurface(h.sdl_window());
       uint32_t* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + 408 * s->pitch) + 14 * 9 + 4;
       *p = SDL_MapRGB(s->format, 1, 2, 3);
       type("Q");  // the place and the name's " *" change
     })
      .then([&](ScriptedWindowHost& h) {
        Frame got = window_frame(h);
        spoilt = got.at(14 * 9 + 4, 408);
        differing = against_raster(h, got).count;
      });
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(spoilt, 0x010203u) << "an unchanged cell of the strip was drawn again";
  EXPECT_EQ(differing, 1) << "only the spoilt pixel differs: the place and the name are drawn";
}

TEST(StatusStrip, TheTitleGetsAStarAfterAnEditAndLosesItOnSave) {
  TempDir dir;
  dir.write("pic.bin", support::blank_screen());
  WindowRun run(1);
  std::string before, edited, saved;
  run.then([&](ScriptedWindowHost& h) {
       before = title(h);
       type("x");
     })
      .then([&](ScriptedWindowHost& h) {
        edited = title(h);
        key(SDLK_F2);
      })
      .then([](ScriptedWindowHost&) { key(SDLK_RETURN); })
      .then([&](ScriptedWindowHost& h) {
        saved = title(h);
        nudge();
      });
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(before, "VELLUMIX - " + dir.file("pic.bin"));
  EXPECT_EQ(edited, "VELLUMIX - " + dir.file("pic.bin") + " *");
  EXPECT_EQ(saved, "VELLUMIX - " + dir.file("pic.bin"));
}
