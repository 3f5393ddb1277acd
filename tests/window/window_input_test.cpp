// The window's input through the whole editor: typing, the keypad's Alt
// codes, Shift-Insert's paste, F11, the mouse in cells and on the letterbox,
// the pointer over the picture, and the title kept current.
#include <gtest/gtest.h>

#include "pc/mouse_driver.h"
#include "tests/window/window_fixture.h"

using namespace wtest;

namespace {

// Cells are numbered from 1 as on the screen, and a cell takes two bytes, the character first.
// Cell (3, 2) is ((2 - 1) * 80 + 3 - 1) * 2 = byte 164.
uint8_t char_at(int col, int row) { return pc::video.bytes[((row - 1) * 80 + col - 1) * 2]; }
// The attribute is the odd byte just after the character: byte 165 for cell (3, 2).
uint8_t attr_at(int col, int row) { return pc::video.bytes[((row - 1) * 80 + col - 1) * 2 + 1]; }

// An 80 by 25 screen of spaces in attribute 0x07, two bytes a cell. The tests rely on both values:
// a cell that is no longer a space was typed in, and one that is no longer 0x07 was painted.
std::vector<uint8_t> blank() {
  std::vector<uint8_t> s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = ' ';
    s[i * 2 + 1] = 0x07;
  }
  return s;
}

std::string title(const ScriptedWindowHost& h) { return SDL_GetWindowTitle(h.sdl_window()); }

// Holds Alt down over a run of keypad digits and lets it go, which is what turns the digits into
// one character. The digits index kPad, so they must be 0 to 9.
void alt_code(std::initializer_list<int> digits) {
  static constexpr SDL_Keycode kPad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
  push(key_event(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT));
  for (int d : digits) {
    push(key_event(SDL_KEYDOWN, kPad[d], SDL_GetScancodeFromKey(kPad[d]), KMOD_LALT | KMOD_NUM));
    // The text that goes with the digit's press. It must not be typed as well: the test below
    // finds 219 alone in column 3 and the next cell still blank.
    push(text_event(std::to_string(d)));
    push(key_event(SDL_KEYUP, kPad[d], SDL_GetScancodeFromKey(kPad[d]), KMOD_LALT | KMOD_NUM));
  }
  // The release carries no Alt in its modifiers, since the key is already up by then.
  push(key_event(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NUM));
}

}  // namespace

TEST(WindowInput, TypingAltCodesAndRepeatsReachTextEditing) {
  TempDir dir;
  dir.write("pic.bin", blank());
  WindowRun run;
  run.then([](ScriptedWindowHost&) {
    type("Ab");
    alt_code({2, 1, 9});  // the full block
    // Alt-X has no command (Alt-Z would undo the typing).
    push(key_event(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, KMOD_LALT));
    push(text_event("x"));  // SDL's text for Alt-X: dropped
    push(key_event(SDL_KEYUP, SDLK_x, SDL_SCANCODE_X, KMOD_NONE));
    // Held Right: the system repeats the press.
    push(key_event(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE));
    // The last argument marks a repeat. One press and two repeats must count as three steps.
    push(key_event(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, true));
    push(key_event(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, true));
    // "Ab" and the block fill columns 1 to 3, which leaves the cursor in column 4. Three steps
    // right put this character in column 7, as the UTF-8 pair for U+00E9 that must arrive as the
    // single byte 0x82.
    push(text_event("\xc3\xa9"));  // é, typed on another layout
  });
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(char_at(1, 1), 'A');
  EXPECT_EQ(char_at(2, 1), 'b');
  EXPECT_EQ(char_at(3, 1), 219);
  EXPECT_EQ(char_at(4, 1), ' ') << "no x typed for Alt-X";
  EXPECT_EQ(char_at(7, 1), 0x82) << "three steps right, then é in CP437";
}

TEST(WindowInput, ShiftInsertTypesTheClipboardAsAPaste) {
  TempDir dir;
  dir.write("pic.bin", blank());
  WindowRun run;
  run.then([](ScriptedWindowHost&) {
    // One step down and two right from (1, 1) put the cursor at (3, 2), away from the left edge,
    // so that a second line starting in column 3 can be told from one starting in column 1.
    key(SDLK_DOWN);
    key(SDLK_RIGHT);
    key(SDLK_RIGHT);
    // A paste is text: its Esc and its Ctrl characters command nothing.
    SDL_SetClipboardText("ab\x1b\ncd\x02");
    key(SDLK_INSERT, KMOD_LSHIFT);
  });
  run.run({dir.file("pic.bin")});
  EXPECT_EQ(char_at(3, 2), 'a');
  EXPECT_EQ(char_at(4, 2), 'b');
  EXPECT_EQ(char_at(3, 3), 'c') << "the next line starts in the paste's column";
  EXPECT_EQ(char_at(4, 3), 'd');
  // The 0x02 that ends the clipboard text would have landed here, had it been typed as a
  // character.
  EXPECT_EQ(char_at(5, 3), ' ');
  EXPECT_EQ(char_at(3, 1), ' ') << "Insert itself reached nothing";
}

TEST(WindowInput, F11IsFullScreenAndNeverReachesTheProgram) {
  TempDir dir;
  dir.write("pic.bin", blank());
  WindowRun run;
  Uint32 flags = 0;
  window::Placement full;
  run.then([](ScriptedWindowHost&) {
       key(SDLK_F11);
       nudge();
     })
      .then([&](ScriptedWindowHost& h) {
        // The flags and the placement are taken inside the step, because the second F11 below
        // leaves full screen before the run ends.
        flags = SDL_GetWindowFlags(h.sdl_window());
        full = h.placement();
        Frame f = window_frame(h);
        // The clock starts at 0, where the host's does, so the expected frame has the same blink
        // and cursor phase as the one on show.
        window::BlinkClock clock(0);
        Frame want = expected_frame(f.width, f.height, full, clock.blink_visible(h.clock), clock.cursor_on(h.clock));
        EXPECT_EQ(compare(f, want).count, 0) << "centred on black at full screen";
        key(SDLK_F11);
        type("k");
      });
  run.run({dir.file("pic.bin")});
  // SDL_WINDOW_FULLSCREEN_DESKTOP is more than one bit and shares one with plain full screen, so
  // the masked flags are compared with the whole value and not just with zero.
  EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  EXPECT_EQ(SDL_GetWindowFlags(run.host().sdl_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u)
      << "F11 again: back to the window";
  EXPECT_EQ(char_at(1, 1), 'k') << "F11 typed nothing and moved nothing";
}

TEST(WindowInput, MouseCellsAsTheTerminalReportsThemAndTheLetterboxClamps) {
  TempDir dir;
  dir.write("pic.bin", blank());
  WindowRun run(2);
  std::vector<std::pair<int, int>> seen;
  // -1 is neither SDL_DISABLE nor SDL_ENABLE, so a step that did not run fails the checks at the
  // end.
  int shown_over_picture = -1, shown_over_letterbox = -1;
  run.then([](ScriptedWindowHost& h) {
       // At scale 2 the picture is 1440 by 800, which leaves (1700 - 1440) / 2 = 130 at the left
       // and (1000 - 800) / 2 = 100 at the top.
       SDL_SetWindowSize(h.sdl_window(), 1700, 1000);  // picture at (130, 100)
       key(SDLK_d, KMOD_LCTRL);                        // drawing mode
     })
      .then([&](ScriptedWindowHost& h) {
        // The placement is read in a step after the one that resized the window, so the cell
        // positions come from the new size.
        window::Placement p = h.placement();
        // A click in cell (10, 5), one far left of the picture, one below.
        move_to(cell_x(p, 10), cell_y(p, 5));
        button(true, SDL_BUTTON_LEFT, cell_x(p, 10), cell_y(p, 5));
        button(false, SDL_BUTTON_LEFT, cell_x(p, 10), cell_y(p, 5));
      })
      .then([&](ScriptedWindowHost& h) {
        // SDL_QUERY reads the pointer's state without changing it. The reading comes one step
        // after the move it checks, once the editor has handled that move.
        shown_over_picture = SDL_ShowCursor(SDL_QUERY);
        // x = 5 lies left of the picture's edge at 130, so the column must clamp to 1, while the y
        // is a true position in row 7.
        button(true, SDL_BUTTON_LEFT, 5, cell_y(h.placement(), 7));
        button(false, SDL_BUTTON_LEFT, 5, cell_y(h.placement(), 7));
      })
      .then([&](ScriptedWindowHost& h) {
        shown_over_letterbox = SDL_ShowCursor(SDL_QUERY);
        // The picture ends at y = 100 + 800 = 900, so 995 is below it and the row must clamp to
        // 25, with column 33 kept.
        button(true, SDL_BUTTON_LEFT, cell_x(h.placement(), 33), 995);
        button(false, SDL_BUTTON_LEFT, cell_x(h.placement(), 33), 995);
      })
      .then([&](ScriptedWindowHost& h) {
        // The middle button moves and paints nothing.
        button(true, SDL_BUTTON_MIDDLE, cell_x(h.placement(), 60), cell_y(h.placement(), 12));
        button(false, SDL_BUTTON_MIDDLE, cell_x(h.placement(), 60), cell_y(h.placement(), 12));
        nudge();
      });
  run.run({dir.file("pic.bin")});
  // Painting leaves the paint attribute (black on black by default) where the
  // blank's 0x07 was.
  EXPECT_NE(attr_at(10, 5), 0x07);
  EXPECT_NE(attr_at(1, 7), 0x07) << "left of the picture: the first column";
  EXPECT_NE(attr_at(33, 25), 0x07) << "below the picture: the last row";
  EXPECT_EQ(attr_at(60, 12), 0x07);
  // The neighbour of the clicked cell keeps its attribute: the click painted one cell and did not
  // spill to the right.
  EXPECT_EQ(attr_at(11, 5), 0x07);
  EXPECT_EQ(shown_over_picture, SDL_DISABLE) << "the program's pointer cell is the pointer";
  EXPECT_EQ(shown_over_letterbox, SDL_ENABLE);
}

TEST(WindowInput, TitleNamesTheFileAndFollowsASaveUnderANewName) {
  TempDir dir;
  dir.write("pic.bin", blank());
  // The save window's name field is short: the new name is typed relative.
  struct InDir {
    // This initialiser runs before the constructor's body, so it records the folder as it was
    // before the change.
    std::filesystem::path before = std::filesystem::current_path();
    explicit InDir(const std::filesystem::path& p) { std::filesystem::current_path(p); }
    // in_dir is declared after dir and so is destroyed first: the process has left the temporary
    // folder by the time dir goes.
    ~InDir() { std::filesystem::current_path(before); }
  } in_dir(dir.path);
  WindowRun run;
  std::string first, after_save;
  const std::string other = "other.bin";
  run.then([&](ScriptedWindowHost& h) {
       first = title(h);
       key(SDLK_F2);
       type("x");  // the first key starts a new name
     })
      .then([&](ScriptedWindowHost&) {
        // Takes out the x, which has already replaced the name on offer, so the field is empty
        // when the new name is typed.
        key(SDLK_BACKSPACE);
        type(other);
        key(SDLK_RETURN);
      })
      .then([&](ScriptedWindowHost& h) {
        after_save = title(h);
        nudge();
      });
  run.run({dir.file("pic.bin")});
  // The title repeats the name as it was given: the path from the command line here, the bare
  // relative name after the save below.
  EXPECT_EQ(first, "VELLUMIX - " + dir.file("pic.bin"));
  EXPECT_TRUE(std::filesystem::exists(dir.path / other));
  EXPECT_EQ(after_save, "VELLUMIX - " + other);
}

// With no file on the command line the title is the program's name alone, without the dash.
TEST(WindowInput, TitleWithoutAFile) {
  WindowRun run;
  std::string t;
  run.then([&](ScriptedWindowHost& h) { t = title(h); });
  run.run({});
  EXPECT_EQ(t, "VELLUMIX");
}
