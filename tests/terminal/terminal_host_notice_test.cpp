// The notice of a terminal too small for the canvas.
#include <gtest/gtest.h>

#include "terminal/too_small.h"

namespace {

// Checks when a terminal counts as too small for the canvas, the notice text for its size, and the
// escape sequences that frame the text.
TEST(TerminalHostNotice, CanvasNeedsEightyByTwentyFive) {
  struct Case {
    int cols, rows;
    bool fits;
  };
  const Case cases[] = {
      {80, 25, true}, {200, 60, true}, {79, 25, false}, {80, 24, false},
      {40, 10, false}, {0, 0, true},  // a terminal that does not say its size
  };
  for (const Case& c : cases) EXPECT_EQ(term::fits_canvas(c.cols, c.rows), c.fits) << c.cols << "x" << c.rows;
}

TEST(TerminalHostNotice, TextNamesBothSizesAndIsCutToTheWidth) {
  // The full text takes 44 columns, so width 79 keeps it whole and width 40 cuts it right after
  // the current column count.
  EXPECT_EQ(term::too_small_text(79, 30), "VELLUMIX needs an 80x25 terminal (now 79x30)");
  EXPECT_EQ(term::too_small_text(40, 10), "VELLUMIX needs an 80x25 terminal (now 40");
  EXPECT_EQ(term::too_small_text(8, 3), "VELLUMIX");
  EXPECT_EQ(term::too_small_text(1, 1), "V");
}

TEST(TerminalHostNotice, FrameClearsInDefaultColoursAndWritesOneLine) {
  std::string frame = term::too_small_frame(50, 12);
  std::string text = term::too_small_text(50, 12);
  size_t clear = frame.find("\x1b[2J");
  size_t at = frame.find(text);
  ASSERT_NE(clear, std::string::npos);
  ASSERT_NE(at, std::string::npos);
  // Erasing may fill with the current background, so the colour reset comes first. A missing
  // sequence yields npos, the largest value, and fails too.
  EXPECT_LT(frame.find("\x1b[0m"), clear);
  EXPECT_LT(frame.find("\x1b[H"), at);
  EXPECT_LT(clear, at);
  EXPECT_NE(frame.find("\x1b[?25l"), std::string::npos);  // no cursor blinking over it
  EXPECT_EQ(frame.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(frame.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(frame.substr(frame.size() - 8), "\x1b[?2026l");
}

}  // namespace
