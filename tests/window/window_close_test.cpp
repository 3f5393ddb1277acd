// Closing the window: in text editing and in the mode loop it asks the
// quit question as Esc does; in every other wait, and a second time while
// the question is open, it is the hang-up: the emergency copy when the
// document changed, its name on standard error; nothing is shown that
// would hold the end up.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "tests/window/window_fixture.h"

using namespace wtest;

namespace {

// Runs the whole editor under a script of steps, brings it into some wait, closes the window there
// and looks at how the run ended. The screen is read straight from video memory to tell whether
// the quit question is open. Exit status, message boxes and the copy beside the document tell the
// two outcomes apart.
std::string row_text(int row, int from, int to) {
  std::string s;
  // A cell is two bytes, the character first, 80 cells to a row. Row 12, column 26 is cell 11 * 80
  // + 25 = 905, so byte 1810.
  for (int col = from; col <= to; ++col) s += static_cast<char>(pc::video.bytes[((row - 1) * 80 + col - 1) * 2]);
  return s;
}

bool question_open() { return row_text(12, 26, 51).find("Do you want to quit?") != std::string::npos; }

enum class Takes { QuitQuestion, HangUp };

struct CloseCase {
  const char* name;
  // Only queues events, in the same step as the x, so the program reads the x first.
  void (*into_the_wait)();  // after typing x on the document
  Takes takes;
  bool changed = true;
  friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

// SecondCloseInTheQuestion opens the question with Esc, so the one scripted close meets it already
// open.
const CloseCase kCases[] = {
    {"TextEditing", [] {}, Takes::QuitQuestion},
    {"BoxMode", [] { key(SDLK_b, KMOD_LCTRL); }, Takes::QuitQuestion},
    {"DrawingMode", [] { key(SDLK_d, KMOD_LCTRL); }, Takes::QuitQuestion},
    {"SecondCloseInTheQuestion", [] { key(SDLK_ESCAPE); }, Takes::HangUp},
    {"SaveWindow", [] { key(SDLK_F2); }, Takes::HangUp},
    {"LoadWindowsName", [] { key(SDLK_F3); type("ab"); }, Takes::HangUp},
    {"Help", [] { key(SDLK_F1); }, Takes::HangUp},
    {"ColourPicker", [] { key(SDLK_c, KMOD_LCTRL); }, Takes::HangUp},
    {"BoxDrag",
     [] {
       key(SDLK_b, KMOD_LCTRL);
       move_to(100, 100);
       // No release follows, so the drag is still going on when the window closes.
       button(true, SDL_BUTTON_LEFT, 100, 100);
       move_to(300, 200);
     },
     Takes::HangUp},
    {"UnchangedInTheSaveWindow", [] { key(SDLK_F2); }, Takes::HangUp, false},
};

class CloseRequest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseRequest, IsEscOrTheHangUp) {
  const CloseCase& c = GetParam();
  TempDir dir;
  dir.write("pic.bin", std::vector<uint8_t>(4000, 0x07));
  const std::string copy = dir.file("pic.bin.save");
  WindowRun run;
  bool asked = false;
  run.then([&](ScriptedWindowHost&) {
       if (c.changed) type("x");
       c.into_the_wait();
     })
      .then([&](ScriptedWindowHost&) { close_window(); })
      .then([&](ScriptedWindowHost&) {
        asked = question_open();
        type("n");
      })
      .then([&](ScriptedWindowHost&) {
        EXPECT_FALSE(question_open()) << "answered: back to editing";
        key(SDLK_ESCAPE);
        type("y");
      });
  RunResult r = run.run({dir.file("pic.bin")});
  if (c.takes == Takes::QuitQuestion) {
    EXPECT_TRUE(asked) << "the quit question opened";
    EXPECT_EQ(r.status, 0) << "and its y ended the run";
    EXPECT_EQ(r.said, "");
    EXPECT_FALSE(std::filesystem::exists(copy));
    return;
  }
  EXPECT_FALSE(asked);
  EXPECT_EQ(r.status, window::kCloseStatus) << "the run ended at the close";
  if (c.changed) {
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(std::filesystem::file_size(copy), 4000u);
    EXPECT_EQ(r.said, "VELLUMIX: the screen was saved to " + copy + "\n");
  } else {
    EXPECT_FALSE(std::filesystem::exists(copy)) << "nothing to lose, nothing left behind";
    EXPECT_EQ(r.said, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, CloseRequest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The document is what the copy holds, not the window over it.
TEST(CloseRequest, TheCopyIsTheDocumentUnderTheWindows) {
  TempDir dir;
  dir.write("pic.bin", std::vector<uint8_t>(4000, 0x07));
  WindowRun run;
  run.then([](ScriptedWindowHost&) {
       type("Hi");
       key(SDLK_F1);
     })
      .then([](ScriptedWindowHost&) { close_window(); });
  RunResult r = run.run({dir.file("pic.bin")});
  EXPECT_EQ(r.status, window::kCloseStatus);
  std::ifstream f(dir.file("pic.bin.save"), std::ios::binary);
  std::vector<char> saved((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(saved.size(), 4000u);
  EXPECT_EQ(saved[0], 'H');
  EXPECT_EQ(saved[2], 'i');
  EXPECT_EQ(saved[4], 0x07) << "the help window is not in it";
}

}  // namespace
