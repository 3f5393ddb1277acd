/*
 * Drives the console layer through a scripted host and checks the results in the emulated video
 * memory, the cursor, the keyboard buffer and the list of tones. Screen tests set a window, place
 * the cursor in window coordinates, write, then compare cells in screen coordinates, both inside
 * and outside the window. Keyboard tests store key words directly and read them back as characters
 * or as whole words. The console keeps window, attribute, cursor and wrap setting between calls,
 * so the order of set-up calls matters in each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "pc/keyboard.h"
#include "tests/support/layer_host.h"

namespace {

using layer::LayerTest;

// The window used by the write tests: columns 11-15, rows 3-6, preloaded
// with a row of a's, b's, c's and d's in attribute 7, the screen around it
// patterned.
constexpr int kL = 11, kT = 3, kR = 15, kB = 6;
// Differs from kText so that an untouched cell can be told from a written or blanked one by its
// attribute alone.
constexpr uint8_t kOld = 0x07;
constexpr uint8_t kText = 0x1E;

class ConsoleTest : public LayerTest {
 protected:
  // Leaves the cursor at the window's top-left, where set_window puts it, and kText as the current
  // attribute. Callers take their snapshot of the screen after this, since it repaints everything.
  void load_window() {
    fill_pattern(1);
    for (int row = kT; row <= kB; ++row) {
      // Row 3 gets 'a' and row 6 gets 'd', so a scrolled row is recognised by its letter.
      for (int col = kL; col <= kR; ++col) poke(col, row, static_cast<uint8_t>('a' + row - kT), kOld);
    }
    ASSERT_EQ(set_window(kL, kT, kR, kB), 1);
    set_text_attribute(kText);
  }
  // Everything outside the window is as it was.
  static void expect_outside_unchanged(const std::vector<uint8_t>& before) {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        if (col >= kL && col <= kR && row >= kT && row <= kB) continue;
        // Two bytes to a cell, character then attribute: column 11, row 3 is (2 * 80 + 10) * 2 =
        // 340, its attribute at 341.
        int i = ((row - 1) * 80 + col - 1) * 2;
        ASSERT_EQ(pc::video.bytes[i], before[i]) << col << "," << row;
        ASSERT_EQ(pc::video.bytes[i + 1], before[i + 1]) << col << "," << row;
      }
    }
  }
  // Lower case: an old cell in attribute 7; anything else was written (or
  // blanked) in the text attribute.
  static void expect_window(const std::vector<std::string>& rows, const std::string& what) {
    // The strings are indexed unchecked, so rows must hold four strings of at least five
    // characters.
    for (int r = 0; r < kB - kT + 1; ++r) {
      for (int c = 0; c < kR - kL + 1; ++c) {
        char want = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
        // The letter's case carries the expected attribute, so tests using this helper must write
        // no lower-case letters: they would be taken for old cells.
        uint8_t want_attr = (want >= 'a' && want <= 'z') ? kOld : kText;
        EXPECT_EQ(ch_at(kL + c, kT + r), static_cast<uint8_t>(want)) << what << " at " << kL + c << "," << kT + r;
        EXPECT_EQ(attr_at(kL + c, kT + r), want_attr) << what << " at " << kL + c << "," << kT + r;
      }
    }
  }
};

// The advance is the value given to line_advance_on_wrap; the end position is window-relative like
// the start.
struct WriteCase {
  const char* what;
  int advance;
  int start_col, start_row;  // window-relative
  const char* text;
  std::vector<std::string> window;
  int end_col, end_row;
};

TEST_F(ConsoleTest, WritesWrapsAndScrollsInsideTheWindow) {
  // The window is five columns wide, so "ABCDEFG" from column 1 fills the row with A to E and
  // wraps before F. Without advance F and G overwrite A and B, giving "FGCDE" with the cursor in
  // column 3. With advance on row 4, writing E scrolls the window at once, and F and G land on a
  // new row blanked in the text attribute.
  const std::vector<WriteCase> cases = {
      {"wrap to the same row", 0, 1, 1, "ABCDEFG", {"FGCDE", "bbbbb", "ccccc", "ddddd"}, 3, 1},
      {"wrap to the next row", 1, 1, 1, "ABCDEFG", {"ABCDE", "FGbbb", "ccccc", "ddddd"}, 3, 2},
      {"wrap on the bottom row without advance stays", 0, 1, 4, "ABCDEFG", {"aaaaa", "bbbbb", "ccccc", "FGCDE"}, 3, 4},
      {"wrap on the bottom row scrolls", 1, 1, 4, "ABCDEFG", {"bbbbb", "ccccc", "ABCDE", "FG   "}, 3, 4},
      {"filling the bottom row scrolls at once", 1, 1, 4, "ABCDE", {"bbbbb", "ccccc", "ABCDE", "     "}, 1, 4},
      {"line feed on the last row scrolls", 1, 3, 4, "\n", {"bbbbb", "ccccc", "ddddd", "     "}, 3, 4},
      {"line feed keeps the column", 0, 2, 1, "\nZ", {"aaaaa", "bZbbb", "ccccc", "ddddd"}, 3, 2},
      {"carriage return to the left edge", 0, 4, 2, "\rX", {"aaaaa", "Xbbbb", "ccccc", "ddddd"}, 2, 2},
      {"back space moves left, erases nothing", 0, 4, 2, "\b", {"aaaaa", "bbbbb", "ccccc", "ddddd"}, 3, 2},
      {"back space then a character", 0, 4, 2, "\bX", {"aaaaa", "bbXbb", "ccccc", "ddddd"}, 4, 2},
      {"back space stops at the left edge", 0, 1, 3, "\b\b", {"aaaaa", "bbbbb", "ccccc", "ddddd"}, 1, 3},
      {"back space after a wrap stays on the row", 0, 4, 1, "AB\b\bC", {"CaaAB", "bbbbb", "ccccc", "ddddd"}, 2, 1},
  };
  for (const WriteCase& c : cases) {
    fresh();
    load_window();
    // Decides what happens at the right edge, so it must be set before the write.
    line_advance_on_wrap = c.advance;
    go_to(c.start_col, c.start_row);
    std::vector<uint8_t> before = video_bytes();
    write_text(c.text);
    expect_window(c.window, c.what);
    expect_outside_unchanged(before);
    EXPECT_EQ(cursor_col(), c.end_col) << c.what;
    EXPECT_EQ(cursor_row(), c.end_row) << c.what;
  }
}

TEST_F(ConsoleTest, WriteCharMatchesWriteText) {
  load_window();
  line_advance_on_wrap = 1;
  // No go_to is needed, as load_window leaves the cursor at 1,1. The result must equal the "wrap
  // to the next row" case above.
  for (const char* p = "ABCDEFG"; *p; ++p) write_char(*p);
  expect_window({"ABCDE", "FGbbb", "ccccc", "ddddd"}, "write_char");
}

TEST_F(ConsoleTest, BellRingsAndChangesNoCell) {
  load_window();
  go_to(2, 2);
  std::vector<uint8_t> before = video_bytes();
  write_text("\a");
  EXPECT_EQ(video_bytes(), before);
  EXPECT_EQ(cursor_col(), 2);
  EXPECT_EQ(cursor_row(), 2);
  // At least a start and a stop are expected. Only the first and last are looked at, so further
  // tones between them would pass.
  ASSERT_GE(host.tones.size(), 2u);
  EXPECT_GT(host.tones.front().hz, 18u);
  EXPECT_EQ(host.tones.back().hz, 0u) << "the speaker is off again afterwards";
  EXPECT_GT(host.tones.back().at_ms, host.tones.front().at_ms) << "the tone lasts a while";

  // Between two characters the bell takes no cell.
  write_text("P\aQ");
  // The cursor was still at 2,2 after the lone bell, so P and Q take columns 2 and 3 of the second
  // row.
  expect_window({"aaaaa", "bPQbb", "ccccc", "ddddd"}, "bell between characters");
}

struct FormatCase {
  const char* what;
  std::function<void()> write;
  const char* expected;
};

TEST_F(ConsoleTest, FormattedPiecesAreWrittenAsText) {
  // The third case guards against expanding twice: a "%s" inside an inserted piece must come out
  // as plain characters.
  const std::vector<FormatCase> cases = {
      {"one piece", [] { write_formatted("Saving %s now", "PIC.BIN"); }, "Saving PIC.BIN now"},
      {"two pieces", [] { write_formatted("%s%s", "ab", "cd"); }, "abcd"},
      {"percent in a piece", [] { write_formatted("[%s]", "100% %s %d"); }, "[100% %s %d]"},
      {"empty piece", [] { write_formatted("<%s>", ""); }, "<>"},
      {"no pieces", [] { write_formatted("plain"); }, "plain"},
  };
  for (const FormatCase& c : cases) {
    fresh();
    fill_pattern(2);
    set_text_attribute(0x4F);
    go_to(5, 10);
    // The column check that follows shows that an empty format neither writes nor moves the
    // cursor, so the real text starts at column 5.
    write_formatted("");  // nothing at all
    EXPECT_EQ(cursor_col(), 5) << c.what;
    c.write();
    size_t n = std::strlen(c.expected);
    for (size_t i = 0; i < n; ++i) {
      int col = 5 + static_cast<int>(i);
      EXPECT_EQ(ch_at(col, 10), static_cast<uint8_t>(c.expected[i])) << c.what << " col " << col;
      EXPECT_EQ(attr_at(col, 10), 0x4F) << c.what << " col " << col;
    }
    EXPECT_EQ(cursor_col(), 5 + static_cast<int>(n)) << c.what;
    EXPECT_EQ(cursor_row(), 10) << c.what;
  }
}

TEST_F(ConsoleTest, ClearToLineEndStopsAtTheWindowAndKeepsTheCursor) {
  load_window();
  set_text_attribute(0x4F);
  // Window position 3,2 is screen column 13, row 4, so columns 13 to 15 are cleared and 11 and 12
  // keep their b's.
  go_to(3, 2);
  std::vector<uint8_t> before = video_bytes();
  clear_to_line_end();
  for (int col = kL; col <= kR; ++col) {
    bool cleared = col >= kL + 2;
    EXPECT_EQ(ch_at(col, 4), cleared ? ' ' : 'b') << col;
    EXPECT_EQ(attr_at(col, 4), cleared ? 0x4F : kOld) << col;
  }
  expect_outside_unchanged(before);
  // expect_outside_unchanged skips the window, so its other rows are sampled here by their first
  // column.
  for (int row : {3, 5, 6}) EXPECT_EQ(ch_at(kL, row), 'a' + row - kT);
  EXPECT_EQ(cursor_col(), 3);
  EXPECT_EQ(cursor_row(), 2);
}

struct AttributeCase {
  int start;
  bool background;  // set_text_background, else set_text_colour
  int k;
  int expected;
};

TEST_F(ConsoleTest, TextColourAndBackgroundBits) {
  // A colour replaces bits 0-3 and 7 and keeps the background: 0x9E with 0x0F gives 0x10 + 0x0F =
  // 0x1F, so the blink bit goes unless the colour brings it. A background takes the low three bits
  // of its number into bits 4-6 and keeps the rest: 0x9E with 3 gives 0x8E + 0x30 = 0xBE, and 8
  // counts as 0.
  const std::vector<AttributeCase> cases = {
      {0x9E, false, 0x8F, 0x9F}, {0x9E, false, 0x0F, 0x1F}, {0x9E, false, 0x70, 0x10},
      {0x1E, false, 0x84, 0x94}, {0x9E, false, 0x104, 0x14}, {0x07, false, 0x01, 0x01},
      {0x9E, true, 3, 0xBE},     {0x9E, true, 8, 0x8E},      {0x9E, true, 0xFF, 0xFE},
      {0x1E, true, 0, 0x0E},     {0x07, true, 7, 0x77},      {0x8F, true, 0x12, 0xAF},
  };
  for (const AttributeCase& c : cases) {
    set_text_attribute(c.start);
    if (c.background) {
      set_text_background(c.k);
    } else {
      set_text_colour(c.k);
    }
    go_to(1, 1);
    // The attribute is judged by what a written character receives, always in the same cell.
    write_char('x');
    EXPECT_EQ(attr_at(1, 1), c.expected) << std::hex << "start 0x" << c.start << (c.background ? " background " : " colour ")
                                         << "0x" << c.k;
  }
}

// Left, top, right and bottom in screen cells counted from 1, both ends included.
struct RectCase {
  int l, t, r, b;
};

TEST_F(ConsoleTest, OutOfOrderOrOffScreenRectanglesAreRefused) {
  // The first four step one cell past each screen edge in turn, the next two swap one pair of
  // sides; the others combine such errors.
  const std::vector<RectCase> bad = {
      {0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {10, 1, 9, 25}, {1, 10, 80, 9},
      {81, 1, 81, 1}, {1, 26, 1, 26}, {-1, 1, 5, 5},  {0, 0, 0, 0},   {40, 20, 30, 10},
  };
  std::vector<uint8_t> other = pattern_bytes(99);
  for (const RectCase& c : bad) {
    fresh();
    fill_pattern(3);
    ASSERT_EQ(set_window(kL, kT, kR, kB), 1);
    go_to(2, 2);
    std::vector<uint8_t> screen = video_bytes();
    // A uniform fill, so that a single byte stored by a refused save shows up.
    std::vector<uint8_t> buffer(4000, 0xAB);

    EXPECT_EQ(save_text(c.l, c.t, c.r, c.b, buffer.data()), 0) << c.l << "," << c.t << "," << c.r << "," << c.b;
    EXPECT_EQ(buffer, std::vector<uint8_t>(4000, 0xAB)) << "buffer touched";
    EXPECT_EQ(restore_text(c.l, c.t, c.r, c.b, other.data()), 0);
    EXPECT_EQ(set_window(c.l, c.t, c.r, c.b), 0);
    EXPECT_EQ(video_bytes(), screen) << "screen touched";

    // A refused set_window must not move the cursor home or change the edges, not even in part.
    EXPECT_EQ(window_right(), kR);
    EXPECT_EQ(cursor_col(), 2);
    EXPECT_EQ(cursor_row(), 2);
    // Writes still go to the old window.
    set_text_attribute(0x70);
    // Window position 2,2 is screen column 12, row 4 while the old window still holds; had a
    // refused one taken effect, Z would land elsewhere.
    write_char('Z');
    EXPECT_EQ(ch_at(kL + 1, kT + 1), 'Z');
    EXPECT_EQ(cursor_col(), 3);
  }
}

TEST_F(ConsoleTest, ValidWindowPutsTheCursorAtItsTopLeft) {
  const std::vector<RectCase> good = {{1, 1, 80, 25}, {80, 25, 80, 25}, {1, 1, 1, 1}, {20, 8, 60, 17}, {5, 25, 79, 25}};
  for (const RectCase& c : good) {
    // Starting from another window with the cursor away from its corner makes sure that 1,1 comes
    // from the call under test.
    ASSERT_EQ(set_window(30, 10, 40, 12), 1);
    go_to(3, 2);
    EXPECT_EQ(set_window(c.l, c.t, c.r, c.b), 1);
    EXPECT_EQ(cursor_col(), 1) << c.l << "," << c.t;
    EXPECT_EQ(cursor_row(), 1) << c.l << "," << c.t;
    // pc::video holds screen coordinates, whereas cursor_col and cursor_row count from the
    // window's corner.
    EXPECT_EQ(pc::video.cursor_col, c.l);
    EXPECT_EQ(pc::video.cursor_row, c.t);
    EXPECT_EQ(window_right(), c.r);
  }
}

TEST_F(ConsoleTest, SaveAndRestoreCopyExactlyTheRectangle) {
  fill_pattern(4);
  std::vector<uint8_t> screen = video_bytes();
  std::vector<uint8_t> buffer(4000, 0xAB);
  // Three columns by two rows at two bytes a cell make 12 bytes, so index 12 is the first that
  // must stay untouched.
  ASSERT_EQ(save_text(3, 2, 5, 3, buffer.data()), 1);
  // Row by row, character then attribute.
  size_t i = 0;
  for (int row = 2; row <= 3; ++row) {
    for (int col = 3; col <= 5; ++col) {
      EXPECT_EQ(buffer[i++], ch_at(col, row));
      EXPECT_EQ(buffer[i++], attr_at(col, row));
    }
  }
  EXPECT_EQ(buffer[12], 0xAB) << "nothing beyond the rectangle's 12 bytes";

  std::vector<uint8_t> patch = pattern_bytes(5);
  ASSERT_EQ(restore_text(3, 2, 5, 3, patch.data()), 1);
  i = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      bool inside = col >= 3 && col <= 5 && row >= 2 && row <= 3;
      int at = ((row - 1) * 80 + col - 1) * 2;
      if (inside) {
        // The index moves on only inside the rectangle, so the patch must have been used row by
        // row without gaps at the line ends.
        ASSERT_EQ(pc::video.bytes[at], patch[i++]);
        ASSERT_EQ(pc::video.bytes[at + 1], patch[i++]);
      } else {
        ASSERT_EQ(pc::video.bytes[at], screen[static_cast<size_t>(at)]) << col << "," << row;
        ASSERT_EQ(pc::video.bytes[at + 1], screen[static_cast<size_t>(at) + 1]) << col << "," << row;
      }
    }
  }

  // The whole screen is the 4000-byte image.
  std::vector<uint8_t> whole(4000);
  ASSERT_EQ(save_text(1, 1, 80, 25, whole.data()), 1);
  EXPECT_EQ(whole, video_bytes());
}

TEST_F(ConsoleTest, GoToIsWindowRelativeAndIgnoredOutside) {
  ASSERT_EQ(set_window(kL, kT, kR, kB), 1);
  go_to(2, 3);
  EXPECT_EQ(cursor_col(), 2);
  EXPECT_EQ(cursor_row(), 3);
  EXPECT_EQ(pc::video.cursor_col, kL + 1);
  EXPECT_EQ(pc::video.cursor_row, kT + 2);
  EXPECT_EQ(window_right(), kR) << "a screen column";

  // The window is 5 by 4, so 6,1 and 1,5 are one step too far. The last pair is the window's
  // corner in screen coordinates, which is outside when read as window-relative.
  const std::vector<std::pair<int, int>> outside = {{0, 1}, {1, 0}, {6, 1}, {1, 5}, {-1, -1}, {6, 5}, {kR, kB}};
  for (auto [col, row] : outside) {
    go_to(col, row);
    EXPECT_EQ(cursor_col(), 2) << col << "," << row;
    EXPECT_EQ(cursor_row(), 3) << col << "," << row;
  }
  // The far corner is still accepted: the limits are inclusive.
  go_to(5, 4);
  EXPECT_EQ(pc::video.cursor_col, kR);
  EXPECT_EQ(pc::video.cursor_row, kB);
}

TEST_F(ConsoleTest, CursorShape) {
  set_cursor_shape(CursorShape::None);
  EXPECT_FALSE(pc::video.cursor_visible);
  set_cursor_shape(CursorShape::Normal);
  EXPECT_TRUE(pc::video.cursor_visible);
}

// Keyboard.

TEST_F(ConsoleTest, ExtendedKeyReadsAsZeroThenScanCode) {
  // The low byte of a key word is its character and the high byte its scan code. With character 0,
  // read_char returns the 0 and holds 0x48 for the next call.
  pc::store_key(0x4800, 0);
  EXPECT_EQ(key_waiting(), 1);
  EXPECT_EQ(read_char(), 0);
  EXPECT_EQ(key_waiting(), 0) << "the pending scan code is no key word";
  EXPECT_EQ(read_char(), 0x48);

  pc::store_key(0x5300, 0);
  pc::store_key(0x1E61, 0);
  EXPECT_EQ(read_char(), 0);
  // The 1 is for the 'a' key behind; the held 0x53 is not counted, yet it is read first.
  EXPECT_EQ(key_waiting(), 1);
  EXPECT_EQ(read_char(), 0x53);
  EXPECT_EQ(read_char(), 'a');
  EXPECT_EQ(key_waiting(), 0);
}

TEST_F(ConsoleTest, OneCharacterOfPushBack) {
  pc::store_key(0x1E61, 0);
  // The pushed-back character comes ahead of the 'a' already in the buffer, and there is room for
  // just one.
  EXPECT_NE(unread_char('x'), -1);
  EXPECT_EQ(unread_char('y'), -1) << "a second character is refused";
  EXPECT_EQ(read_char(), 'x');
  EXPECT_EQ(read_char(), 'a');
  EXPECT_NE(unread_char('z'), -1) << "room again once read";
  EXPECT_EQ(read_char(), 'z');

  // Push-back goes before the second half of an extended key.
  pc::store_key(0x4B00, 0);
  EXPECT_EQ(read_char(), 0);
  // Handing back the 0 makes the reader see it again before 0x4B, so the pair arrives whole and in
  // order.
  EXPECT_NE(unread_char(0), -1);
  EXPECT_EQ(read_char(), 0);
  EXPECT_EQ(read_char(), 0x4B);
}

TEST_F(ConsoleTest, ShiftStateIsThatOfTheNextKey) {
  EXPECT_EQ(shift_state(), 0);
  pc::store_key(0x1E41, pc::kShiftLeft);
  pc::store_key(0x3002, pc::kCtrl);
  pc::store_key(0x1E61, 0);
  // The flags are stored with each key and looked up without removing it, so they change only once
  // read_key has taken that key.
  EXPECT_EQ(shift_state(), pc::kShiftLeft);
  EXPECT_EQ(read_key(), 0x1E41);
  EXPECT_EQ(shift_state(), pc::kCtrl);
  EXPECT_EQ(read_key(), 0x3002);
  EXPECT_EQ(shift_state(), 0);
  EXPECT_EQ(read_key(), 0x1E61);
  EXPECT_EQ(shift_state(), 0) << "empty buffer";
}

TEST_F(ConsoleTest, CtrlCIsAnOrdinaryCharacter) {
  // Stored twice to try both ways of reading: as the character 3 and as the whole key word.
  pc::store_key(0x2E03, pc::kCtrl);
  pc::store_key(0x2E03, pc::kCtrl);
  EXPECT_EQ(read_char(), 3);
  EXPECT_EQ(read_key(), 0x2E03);
  EXPECT_EQ(key_waiting(), 0);
}

TEST_F(ConsoleTest, KeyWaitingRemovesNothing) {
  EXPECT_EQ(key_waiting(), 0);
  pc::store_key(0x1C0D, 0);
  // Asked twice, as a query that took the key would answer 0 the second time.
  EXPECT_NE(key_waiting(), 0);
  EXPECT_NE(key_waiting(), 0);
  EXPECT_EQ(read_key(), 0x1C0D);
  EXPECT_EQ(key_waiting(), 0);
}

TEST_F(ConsoleTest, ReadingWaitsForTheHost) {
  // The buffer is empty at first; the key arrives only when read_char waits and the host runs this
  // input.
  host.inputs.push_back([] { pc::store_key(0x1F73, 0); });
  EXPECT_EQ(read_char(), 's');
  EXPECT_GE(host.draws, 1) << "the screen is drawn before waiting";
  // With no inputs left the host throws, which turns an endless wait into something a test can
  // check.
  EXPECT_THROW(read_key(), layer::InputExhausted) << "nothing in the buffer: read_key blocks";
}

// Timer and speaker.

TEST_F(ConsoleTest, ToneBelowNineteenHertzIsNoChange) {
  const std::vector<std::pair<unsigned, bool>> cases = {{0, false}, {18, false}, {19, true}, {440, true}};
  for (auto [hz, sounds] : cases) {
    // Cleared each round so that the count belongs to this call alone.
    host.tones.clear();
    tone_on(hz);
    if (sounds) {
      ASSERT_EQ(host.tones.size(), 1u) << hz;
      EXPECT_EQ(host.tones[0].hz, hz);
    } else {
      EXPECT_TRUE(host.tones.empty()) << hz;
    }
  }
  // Switching off is reported as a tone of 0 Hz, whereas tone_on(0) above must report nothing.
  host.tones.clear();
  tone_off();
  ASSERT_EQ(host.tones.size(), 1u);
  EXPECT_EQ(host.tones[0].hz, 0u);
}

TEST_F(ConsoleTest, PauseTakesItsTimeOnTheClock) {
  // Time is the host's own clock, so the pause can be checked to the exact millisecond; a pause of
  // 0 must not move it.
  host.clock = 1000;
  pause_ms(250);
  EXPECT_EQ(host.clock, 1250);
  pause_ms(0);
  EXPECT_EQ(host.clock, 1250);
}

}  // namespace
