// The decoder and the terminal's answers about pointer pixels: DECRQM for
// mode 1016, the cell and text area sizes, and SGR reports in pixels from
// the answer that the mode is set until the answer that it is not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "terminal/decoder.h"
#include "tests/terminal/input_events.h"

namespace {

using term::Decoder;
using term::InputEvent;
using term::MouseButton;
using Kind = InputEvent::Kind;

std::string describe(const std::vector<InputEvent>& events) {
  static const char* const kButtons[] = {"left", "right", "middle", "none", "wheel"};
  std::string out;
  for (const InputEvent& e : events) {
    char text[64];
    if (e.kind == Kind::Key) {
      std::snprintf(text, sizeof text, "key %04X", e.key);
    } else {
      const char* kind = e.kind == Kind::MousePress ? "press" : e.kind == Kind::MouseRelease ? "release" : "move";
      std::snprintf(text, sizeof text, "%s %s %d,%d/%d", kind, kButtons[static_cast<int>(e.button)], e.col, e.row,
                    e.unit_row);
    }
    if (!out.empty()) out += ", ";
    out += text;
  }
  return out;
}

// A cell of 9x16 pixels, as CSI 16 t answers it, then the mode set.
const std::string kCell9x16 = "\x1b[6;16;9t";
const std::string kSet = "\x1b[?1016;1$y";
const std::string kReset = "\x1b[?1016;2$y";

struct PixelCase {
  const char* name;
  std::string bytes;
  std::string expected;
};

TEST(DecoderPixels, ReadsReportsAsTheAnswersSay) {
  const PixelCase cases[] = {
      // Pixels count from 1: pixel 1,1 is the top-left of cell 1,1.
      {"first pixel", kCell9x16 + kSet + "\x1b[<0;1;1M", "press left 1,1/0"},
      {"last pixel of the first cell", kCell9x16 + kSet + "\x1b[<0;9;16M", "press left 1,1/7"},
      {"first pixel of the next cell", kCell9x16 + kSet + "\x1b[<0;10;17M", "press left 2,2/0"},
      // Row 10 of 16 in cell row 3 (pixels 33-48): unit 9*8/16 = 4, the lower half.
      {"lower half", kCell9x16 + kSet + "\x1b[<0;100;42M", "press left 12,3/4"},
      {"upper half", kCell9x16 + kSet + "\x1b[<0;100;40M", "press left 12,3/3"},
      {"release and motion", kCell9x16 + kSet + "\x1b[<2;720;400m\x1b[<35;361;200M",
       "release right 80,25/7, move none 41,13/3"},
      {"status row below the canvas", kCell9x16 + kSet + "\x1b[<0;5;401M", "press left 1,26/0"},
      {"pixel 0 is no place", kCell9x16 + kSet + "\x1b[<0;0;5M\x1b[<0;5;0M", ""},
      {"cell size before the text area", "\x1b[4;500;800t" + kCell9x16 + kSet + "\x1b[<0;11;30M",
       "press left 2,2/6"},
      // No pixels without the answer that the mode is set, or with no size.
      {"no answer yet", kCell9x16 + "\x1b[<0;100;42M", "press left 100,42/-1"},
      {"mode unknown to the terminal", kCell9x16 + "\x1b[?1016;0$y\x1b[<0;100;42M", "press left 100,42/-1"},
      {"mode reset", kCell9x16 + kReset + "\x1b[<0;100;42M", "press left 100,42/-1"},
      {"set for good", kCell9x16 + "\x1b[?1016;3$y\x1b[<0;100;42M", "press left 12,3/4"},
      {"no cell size", kSet + "\x1b[<0;100;42M", "press left 100,42/-1"},
      {"a zero cell size", "\x1b[6;0;0t" + kSet + "\x1b[<0;100;42M", "press left 100,42/-1"},
      {"another mode's answer", kCell9x16 + "\x1b[?1006;1$y\x1b[<0;100;42M", "press left 100,42/-1"},
      // Cells again from the answer that the mode is reset.
      {"set then reset", kCell9x16 + kSet + "\x1b[<0;100;42M" + kReset + "\x1b[<0;12;3M",
       "press left 12,3/4, press left 12,3/-1"},
      // A new cell size (after a resize) counts from its answer on.
      {"new cell size", kCell9x16 + kSet + "\x1b[<0;19;33M\x1b[6;20;10t\x1b[<0;19;33M",
       "press left 3,3/0, press left 2,2/4"},
      // The answers are no keys, and keys around them stay in order.
      {"answers among keys", "a" + kCell9x16 + "b" + kSet + "c\x1b[4;400;720t", "key 1E61, key 3062, key 2E63"},
      // The older report forms stay cells.
      {"urxvt form stays cells", kCell9x16 + kSet + "\x1b[32;12;3M", "press left 12,3/-1"},
  };
  for (const PixelCase& c : cases) {
    EXPECT_EQ(describe(events::decode(c.bytes)), c.expected) << c.name;
    std::vector<size_t> cuts;
    for (size_t i = 1; i < c.bytes.size(); ++i) cuts.push_back(i);
    EXPECT_EQ(describe(events::decode(c.bytes, cuts)), c.expected) << c.name << ", byte by byte";
  }
}

TEST(DecoderPixels, KeepsTheAnswers) {
  Decoder d;
  d.set_cells(80, 25);
  const std::string bytes = "\x1b[?1016;2$y\x1b[6;17;8t\x1b[4;425;640t\x1b[4;425;640t";
  d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const term::TerminalAnswers& a = d.answers();
  EXPECT_EQ(a.pixel_mode, 2);
  EXPECT_EQ(a.cell_width, 8);
  EXPECT_EQ(a.cell_height, 17);
  EXPECT_EQ(a.area_width, 640);
  EXPECT_EQ(a.area_height, 425);
  EXPECT_EQ(a.cell_answers, 1);
  EXPECT_EQ(a.area_answers, 2);
  EXPECT_FALSE(d.pixels());
  int w = 0, h = 0;
  ASSERT_TRUE(d.cell_pixels(w, h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 17);
}

// Where only CSI 14 t answered: the text area divided by the cells.
TEST(DecoderPixels, TheTextAreaIsDividedByTheCells) {
  Decoder d;
  const std::string bytes = "\x1b[4;500;800t" + kSet + "\x1b[<0;11;30M";
  d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  InputEvent e;
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e.col, 11) << "no cell count told: no size, so cells";
  EXPECT_FALSE(d.pixels());
  d.set_cells(80, 25);  // cells of 10x20
  d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(d.next(e));
  EXPECT_TRUE(d.pixels());
  EXPECT_EQ(e.col, 2);
  EXPECT_EQ(e.row, 2);
  EXPECT_EQ(e.unit_row, 3);  // pixel row 9 of 20
}

TEST(DecoderPixels, StopPixelsReadsCellsAtOnce) {
  Decoder d;
  const std::string on = kCell9x16 + kSet;
  d.push(reinterpret_cast<const uint8_t*>(on.data()), on.size());
  EXPECT_TRUE(d.pixels());
  d.stop_pixels();
  EXPECT_FALSE(d.pixels());
  const std::string report = "\x1b[<0;12;3M";
  d.push(reinterpret_cast<const uint8_t*>(report.data()), report.size());
  InputEvent e;
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e.col, 12);
  EXPECT_EQ(e.row, 3);
  EXPECT_EQ(e.unit_row, -1);
}

}  // namespace
