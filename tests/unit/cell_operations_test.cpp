/*
 * Checks the calls that fill, frame, write, read and clear cells, and the one that copies the
 * document out from under windows. The usual path is to lay down a known pattern, take a snapshot
 * of video memory, make one call and compare the whole screen, so a write outside the expected
 * cells fails too. Fills may also ask the mouse driver about a right press, and asking uses that
 * press up. The recorded driver calls are therefore part of what is checked, and the order of
 * presses, fills and questions matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "screen/cell_operations.h"
#include "screen/colours.h"
#include "screen/document_cover.h"
#include "tests/support/layer_host.h"

namespace {

using layer::LayerTest;

class CellsTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    boot_mouse();
  }
  // Cases looped inside one test share the fixture, so each starts again here. The call counts
  // rely on no earlier press or recorded call being left over.
  void fresh_with_mouse() {
    fresh();
    boot_mouse();
  }
  // Pressed and let go at once, so the button is already up when the fill runs: what counts is a
  // press since the last question, not a button held down.
  void right_press() {
    pc::set_button(1, true);
    pc::set_button(1, false);
  }
  // Counts by the function number in ax alone, so questions about either button are included.
  int press_questions() const {
    int n = 0;
    for (const layer::Call& c : calls) n += c.in.ax == pc::kPressData;
    return n;
  }
  static bool inside(int col, int row, int l, int t, int r, int b) {
    return col >= l && col <= r && row >= t && row <= b;
  }
};

struct FillCase {
  const char* what;
  int ch, attr;
  bool right_pressed;
  bool shades;
  int questions;  // driver queries made by the call
};

// A blank on attribute 0 shades by itself and the driver is not asked. Any other fill asks once
// for the whole rectangle, here 5 x 2 = 10 cells, and shades if there was a right press.
TEST_F(CellsTest, FillOrShadeIsChosenOnce) {
  const std::vector<FillCase> cases = {
      {"blank on 0 shades without asking", ' ', 0, false, true, 0},
      {"blank on 0 shades without asking, even after a press", ' ', 0, true, true, 0},
      {"solid block on 0 fills", 219, 0, false, false, 1},
      {"blank on 7 fills", ' ', 7, false, false, 1},
      {"a right press shades", 219, 0x1E, true, true, 1},
      {"a right press shades a blank fill too", ' ', 7, true, true, 1},
  };
  for (const FillCase& c : cases) {
    fresh_with_mouse();
    fill_pattern(2);
    std::vector<uint8_t> before = video_bytes();
    if (c.right_pressed) right_press();
    fill_rect(5, 3, 9, 4, c.ch, c.attr);
    EXPECT_EQ(press_questions(), c.questions) << c.what;
    EXPECT_EQ(static_cast<int>(calls.size()), c.questions) << c.what << ": no other driver call";
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        // Byte offset of the cell's character, with its attribute one byte on: column 5, row 3 is
        // (2 * 80 + 4) * 2 = 328.
        int i = ((row - 1) * 80 + col - 1) * 2;
        uint8_t want_ch = before[static_cast<size_t>(i)], want_attr = before[static_cast<size_t>(i) + 1];
        if (inside(col, row, 5, 3, 9, 4)) {
          if (c.shades) {
            want_attr = 7;
          } else {
            want_ch = static_cast<uint8_t>(c.ch);
            want_attr = static_cast<uint8_t>(c.attr);
          }
        }
        ASSERT_EQ(ch_at(col, row), want_ch) << c.what << " at " << col << "," << row;
        ASSERT_EQ(attr_at(col, row), want_attr) << c.what << " at " << col << "," << row;
      }
    }
  }
}

// The first fill uses up the press and shades; the second finds none and paints the block in 0x4E.
TEST_F(CellsTest, ARightPressShadesOnceThenFillsAgain) {
  fill_pattern(3);
  right_press();
  fill_rect(1, 1, 3, 1, 219, 0x4E);
  EXPECT_EQ(attr_at(2, 1), 7);
  fill_rect(1, 1, 3, 1, 219, 0x4E);
  EXPECT_EQ(ch_at(2, 1), 219);
  EXPECT_EQ(attr_at(2, 1), 0x4E);
}

TEST_F(CellsTest, ShadingFillLeavesTheRightPressForTheNextQuestion) {
  right_press();
  fill_rect(1, 1, 80, 25, ' ', 0);
  // Must be checked before the question on the next line, which goes to the driver itself.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(mouse_pressed_since(Button::Right), 1);
}

TEST_F(CellsTest, ShadingKeepsEveryCharacterAndGivesAttributeSeven) {
  // Characters 128-255 with all sorts of attributes on rows 2 and 3.
  for (int i = 0; i < 128; ++i) poke(1 + i % 80, 2 + i / 80, static_cast<uint8_t>(128 + i), static_cast<uint8_t>(i * 37 + 1));
  // The 128 characters take all of row 2 and the first 48 cells of row 3; those are the cells
  // compared below.
  fill_rect(1, 2, 80, 3, ' ', 0);
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(ch_at(1 + i % 80, 2 + i / 80), 128 + i);
    EXPECT_EQ(attr_at(1 + i % 80, 2 + i / 80), 7) << "character " << 128 + i;
  }
}

struct CornerCase {
  int left, top, right, bottom;
};

// The expected cells come from the sorted corners, while the call gets them in all four orders.
// The list includes the full screen, a single cell, the last column and part of the last row.
TEST_F(CellsTest, CornersInEitherOrderFillTheSameCells) {
  const std::vector<CornerCase> ordered = {{10, 5, 20, 8}, {1, 1, 80, 25}, {7, 7, 7, 7}, {80, 1, 80, 25}, {3, 25, 60, 25}};
  for (const CornerCase& o : ordered) {
    const std::vector<CornerCase> orders = {
        {o.left, o.top, o.right, o.bottom},
        {o.right, o.top, o.left, o.bottom},
        {o.left, o.bottom, o.right, o.top},
        {o.right, o.bottom, o.left, o.top},
    };
    for (const CornerCase& c : orders) {
      fresh_with_mouse();
      fill_pattern(4);
      std::vector<uint8_t> before = video_bytes();
      fill_rect(c.left, c.top, c.right, c.bottom, 'X', 0x2A);
      for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
          int i = ((row - 1) * 80 + col - 1) * 2;
          bool in = inside(col, row, o.left, o.top, o.right, o.bottom);
          ASSERT_EQ(ch_at(col, row), in ? 'X' : before[static_cast<size_t>(i)])
              << c.left << "," << c.top << "," << c.right << "," << c.bottom << " at " << col << "," << row;
          ASSERT_EQ(attr_at(col, row), in ? 0x2A : before[static_cast<size_t>(i) + 1])
              << c.left << "," << c.top << "," << c.right << "," << c.bottom << " at " << col << "," << row;
        }
      }
    }
  }
}

// Just the low byte is stored, and cell_at gives back that byte: 383 is 256 + 127 and leaves 127,
// and 0x114 leaves 0x14.
TEST_F(CellsTest, PutCellTakesTheAttributeModulo256) {
  const std::vector<std::pair<int, uint8_t>> cases = {{383, 127}, {256, 0}, {511, 255}, {0x9E, 0x9E}, {0x114, 0x14}};
  for (auto [attr, stored] : cases) {
    put_cell(40, 12, 'k', attr);
    EXPECT_EQ(attr_at(40, 12), stored) << attr;
    EXPECT_EQ(ch_at(40, 12), 'k');
    Cell c = cell_at(40, 12);
    EXPECT_EQ(c.ch, 'k');
    EXPECT_EQ(c.attr, stored);
  }
}

TEST_F(CellsTest, PutCellChangesNothingElse) {
  fill_pattern(5);
  // The cursor is parked away from the cell written, so a write that moved it would show.
  pc::video.cursor_col = 17;
  pc::video.cursor_row = 9;
  std::vector<uint8_t> before = video_bytes();
  put_cell(3, 4, 0xDB, 0x4F);
  // The snapshot is changed in the two bytes of column 3, row 4, offsets 484 and 485; everything
  // else must match it as it was.
  before[((4 - 1) * 80 + 2) * 2] = 0xDB;
  before[((4 - 1) * 80 + 2) * 2 + 1] = 0x4F;
  EXPECT_EQ(video_bytes(), before);
  EXPECT_EQ(pc::video.cursor_col, 17);
  EXPECT_EQ(pc::video.cursor_row, 9);
}

struct AddressCase {
  int col, row;
  int at_col, at_row;  // the cell it addresses; 0 when none
};

// Just the index (row - 1) * 80 + col - 1 has to be within 0 to 1999; column and row are not
// checked apart. So (0, 2) is index 79, the end of row 1, and (0, 26) is 1999, the last cell,
// while (81, 25) gives 2000 and addresses nothing.
TEST_F(CellsTest, CellsAreAddressedByTheirLinearIndex) {
  const std::vector<AddressCase> cases = {
      {0, 1, 0, 0},   {81, 25, 0, 0}, {1, 26, 0, 0},   {0, 0, 0, 0},  {-3, 1, 0, 0},  {1, -2, 0, 0},
      {0, 2, 80, 1},  {81, 1, 1, 2},  {80, 25, 80, 25}, {1, 1, 1, 1}, {0, 26, 80, 25}, {161, 1, 1, 3},
  };
  for (const AddressCase& c : cases) {
    fill_pattern(6);
    std::vector<uint8_t> before = video_bytes();
    put_cell(c.col, c.row, 0xFE, 0xCE);
    std::vector<uint8_t> want = before;
    // With no cell addressed, want stays the plain snapshot: the write must be dropped.
    if (c.at_col) {
      size_t i = static_cast<size_t>(((c.at_row - 1) * 80 + c.at_col - 1) * 2);
      want[i] = 0xFE;
      want[i + 1] = 0xCE;
    }
    EXPECT_EQ(video_bytes(), want) << c.col << "," << c.row;

    // A new pattern, so the read is not answered by the cell just written.
    fill_pattern(7);
    Cell got = cell_at(c.col, c.row);
    if (c.at_col) {
      EXPECT_EQ(got.ch, ch_at(c.at_col, c.at_row)) << c.col << "," << c.row;
      EXPECT_EQ(got.attr, attr_at(c.at_col, c.at_row)) << c.col << "," << c.row;
    } else {
      // A read outside the screen gives a blank in attribute 7.
      EXPECT_EQ(got.ch, ' ') << c.col << "," << c.row;
      EXPECT_EQ(got.attr, 7) << c.col << "," << c.row;
    }
  }
}

struct FrameCase {
  const char* what;
  int left, top, right, bottom;
  // The frame's rectangle as drawn, row by row; '.' an untouched cell.
  std::vector<std::string> cells;
};

// Line characters by a letter, so the table reads as a picture.
uint8_t line_char(char c) {
  switch (c) {
    case '-': return 0xC4;
    case '|': return 0xB3;
    case 'r': return 0xDA;  // top-left
    case '7': return 0xBF;  // top-right
    case 'j': return 0xD9;  // bottom-right
    case 'L': return 0xC0;  // bottom-left
    default: return 0;
  }
}

// The thin shapes fix which corner wins where several share a cell, as if laid top-left,
// top-right, bottom-right, bottom-left, each over the one before. One column therefore shows 7 at
// the top and L at the bottom, one row runs from L to j, and a single cell is L.
TEST_F(CellsTest, FrameShapes) {
  const std::vector<FrameCase> cases = {
      {"normal", 10, 5, 14, 8, {"r---7", "|...|", "|...|", "L---j"}},
      {"corners swapped", 14, 8, 10, 5, {"r---7", "|...|", "|...|", "L---j"}},
      {"2x2", 10, 5, 11, 6, {"r7", "Lj"}},
      {"1x1", 10, 5, 10, 5, {"L"}},
      {"one column", 10, 5, 10, 8, {"7", "|", "|", "L"}},
      {"one row", 10, 5, 14, 5, {"L---j"}},
      {"two rows", 10, 5, 14, 6, {"r---7", "L---j"}},
      {"two columns", 10, 5, 11, 8, {"r7", "||", "||", "Lj"}},
  };
  for (const FrameCase& c : cases) {
    fresh_with_mouse();
    fill_pattern(8);
    std::vector<uint8_t> before = video_bytes();
    draw_frame(c.left, c.top, c.right, c.bottom, 0x3B);
    // The swapped case passes its lower right corner first, but the picture is indexed from the
    // upper left.
    int l = std::min(c.left, c.right), t = std::min(c.top, c.bottom);
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        size_t i = static_cast<size_t>(((row - 1) * 80 + col - 1) * 2);
        int r = row - t, k = col - l;
        char want = '.';
        if (r >= 0 && k >= 0 && r < static_cast<int>(c.cells.size()) &&
            k < static_cast<int>(c.cells[static_cast<size_t>(r)].size())) {
          want = c.cells[static_cast<size_t>(r)][static_cast<size_t>(k)];
        }
        if (want == '.') {
          ASSERT_EQ(ch_at(col, row), before[i]) << c.what << " at " << col << "," << row;
          ASSERT_EQ(attr_at(col, row), before[i + 1]) << c.what << " at " << col << "," << row;
        } else {
          ASSERT_EQ(ch_at(col, row), line_char(want)) << c.what << " at " << col << "," << row;
          ASSERT_EQ(attr_at(col, row), 0x3B) << c.what << " at " << col << "," << row;
        }
      }
    }
    EXPECT_TRUE(calls.empty()) << c.what << ": a frame never asks the mouse";
  }
}

TEST_F(CellsTest, ClearCanvasBlanksInTheForegroundAndAsksTheMouse) {
  fill_pattern(9);
  clear_canvas();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(ch_at(col, row), ' ');
      ASSERT_EQ(attr_at(col, row), 7);
    }
  }
  // One question, the same as a fill_rect with a blank on 7 makes in the table above.
  EXPECT_EQ(press_questions(), 1);
}

// The document under any windows.

TEST_F(CellsTest, CopyDocumentIsTheOutermostCover) {
  // Three different patterns, so the copy shows its source: it must be the outer cover, neither
  // the inner one nor video memory. The covers come off in reverse order, inner first.
  std::vector<uint8_t> outer = pattern_bytes(1), inner = pattern_bytes(2), out(4000);
  fill_pattern(10);
  cover_document(outer.data());
  cover_document(inner.data());
  copy_document(out.data());
  EXPECT_EQ(out, outer);
  uncover_document(inner.data());
  copy_document(out.data());
  EXPECT_EQ(out, outer);
  uncover_document(outer.data());

  // Uncovered: video memory, without the pointer drawn in it.
  std::vector<uint8_t> document = video_bytes();
  pc::move_pointer_to_cell(30, 12);
  mouse_show();
  // Makes sure the pointer really is drawn; otherwise the comparison after it would prove nothing.
  ASSERT_NE(video_bytes(), document);
  copy_document(out.data());
  EXPECT_EQ(out, document);
}

}  // namespace
