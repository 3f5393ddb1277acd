// The hardware's blink rates, what a frame must draw again (the strip's
// too), and the title.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "window/blink_clock.h"
#include "window/shown_screen.h"
#include "window/window_title.h"

namespace {

using window::BlinkClock;

// The clock starts at 1000, so each argument is 1000 plus the time run. A frame lasts 1000/70,
// about 14.29 ms, and only whole frames count: 114 ms is 7.98 frames, so the cursor is still in
// its first eight, and 115 ms is 8.05, so it is off.
TEST(BlinkClock, SixteenFramesOf70HzForBlinkAndEightForTheCursor) {
  BlinkClock c(1000);
  EXPECT_TRUE(c.blink_visible(1000));
  EXPECT_TRUE(c.cursor_on(1000));
  EXPECT_TRUE(c.cursor_on(1114)) << "frame 7 ends at 114.3 ms";
  EXPECT_FALSE(c.cursor_on(1115));
  EXPECT_TRUE(c.blink_visible(1228));
  EXPECT_FALSE(c.blink_visible(1229)) << "frame 16 starts at 228.6 ms";
  EXPECT_TRUE(c.cursor_on(1229));
  // 458 ms is 32.06 frames: two blink phases of sixteen are over and the blinking cells show
  // again.
  EXPECT_TRUE(c.blink_visible(1458));
  EXPECT_TRUE(c.blink_visible(999)) << "before the start";
}

// The clock in these rows starts at 0, so now is also the time run. next is a time on the same
// clock, not a delay, and -1 means that no change is coming.
struct Due {
  const char* name;
  int64_t now;
  bool blinking, cursor;
  int64_t next;
  // GoogleTest finds this by argument lookup and prints the row's name in place of its raw bytes.
  friend void PrintTo(const Due& d, std::ostream* os) { *os << d.name; }
};

// A turn falls in the first whole millisecond of its frame. From 300 ms, frame 21, the next blink
// turn is frame 32 at 457.14 ms, so 458. From 100000 ms, frame 7000, it is the next multiple of
// 16, 7008, at 100114.29 ms, so 100115.
constexpr Due kDue[] = {
    {"NothingCanChange", 0, false, false, -1},
    {"CursorFirstTurn", 0, false, true, 115},
    {"BlinkFirstTurn", 0, true, false, 229},
    {"BothTakeTheCursors", 0, true, true, 115},
    {"AtTheTurnTheNextOne", 115, false, true, 229},
    {"BlinkFromMidway", 300, true, false, 458},
    {"LongAfter", 100000, true, false, 100115},  // frame 7008
};

class NextChange : public ::testing::TestWithParam<Due> {};

TEST_P(NextChange, FirstMillisecondOfTheTurningFrame) {
  const Due& d = GetParam();
  BlinkClock c(0);
  EXPECT_EQ(c.next_change_ms(d.now, d.blinking, d.cursor), d.next);
  // The row with -1 names no moment, so there is nothing to look at on either side of it.
  if (d.next > 0) {
    // The picture really turns there, and not a millisecond before.
    bool turns_blink = c.blink_visible(d.next) != c.blink_visible(d.next - 1);
    bool turns_cursor = c.cursor_on(d.next) != c.cursor_on(d.next - 1);
    // One turn is enough, but it must belong to something the row watches: with both on, 115 turns
    // the cursor while the blink phase stays.
    EXPECT_TRUE((d.blinking && turns_blink) || (d.cursor && turns_cursor));
  }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Moments, NextChange, ::testing::ValuesIn(kDue),
                         [](const auto& p) { return std::string(p.param.name); });

// A picture of 80 by 25 cells, each a character byte and then its attribute. shown remembers the
// last picture between updates, so the order of the update calls within a test matters.
struct ChangesFixture : ::testing::Test {
  window::ShownScreen shown;
  window::ScreenPicture pic;
  window::RowSpan spans[25];
  ChangesFixture() {
    for (int i = 0; i < 2000; ++i) {
      pic.bytes[i * 2] = 'a';
      pic.bytes[i * 2 + 1] = 0x07;
    }
  }
  // This relies on update setting all 25 spans each time, also to empty: a span left from the call
  // before would be counted again.
  int rows_touched() {
    int n = 0;
    for (const auto& s : spans) n += s.empty() ? 0 : 1;
    return n;
  }
};

TEST_F(ChangesFixture, EverythingFirstThenNothingWhenNothingChanged) {
  EXPECT_TRUE(shown.update(pic, spans));
  EXPECT_EQ(rows_touched(), 25);
  EXPECT_EQ(spans[0].first, 0);
  EXPECT_EQ(spans[0].last, 79);
  EXPECT_FALSE(shown.update(pic, spans));
  EXPECT_EQ(rows_touched(), 0);
  shown.forget();
  EXPECT_TRUE(shown.update(pic, spans));
  EXPECT_EQ(rows_touched(), 25);
}

TEST_F(ChangesFixture, AChangedCellOrAttributeAlone) {
  shown.update(pic, spans);
  // A cell lies at (row * 80 + column) * 2 and its attribute one byte further. A row has a single
  // span with both ends included, so the unchanged cells 11 to 39 are drawn along with 10 and 40.
  pic.bytes[(3 * 80 + 10) * 2] = 'b';
  pic.bytes[(3 * 80 + 40) * 2 + 1] = 0x1F;
  EXPECT_TRUE(shown.update(pic, spans));
  EXPECT_EQ(rows_touched(), 1);
  EXPECT_EQ(spans[3].first, 10);
  EXPECT_EQ(spans[3].last, 40);
}

TEST_F(ChangesFixture, ABlinkPhaseRedrawsOnlyBlinkingCells) {
  // Bit 7 of an attribute makes the cell blink: 0x87 is 0x07 with that bit. Both are set before
  // the first update, so that the second one sees the phase as the sole difference.
  pic.bytes[(7 * 80 + 5) * 2 + 1] = 0x87;
  pic.bytes[(20 * 80 + 70) * 2 + 1] = 0xF0;
  shown.update(pic, spans);
  pic.blink_visible = false;
  EXPECT_TRUE(shown.update(pic, spans));
  EXPECT_EQ(rows_touched(), 2);
  EXPECT_EQ(spans[7].first, 5);
  EXPECT_EQ(spans[7].last, 5);
  EXPECT_EQ(spans[20].first, 70);
}

TEST_F(ChangesFixture, TheCursorsOldAndNewCells) {
  pic.cursor_shown = true;
  pic.cursor_column = 3;
  pic.cursor_row = 2;
  shown.update(pic, spans);
  // No byte changes here, only the cursor's place. The cell it left must be drawn too, or the old
  // cursor would stay in the picture.
  pic.cursor_column = 4;
  EXPECT_TRUE(shown.update(pic, spans));
  EXPECT_EQ(rows_touched(), 1);
  EXPECT_EQ(spans[2].first, 3);
  EXPECT_EQ(spans[2].last, 4);
  pic.cursor_shown = false;  // its phase off, or shape None
  EXPECT_TRUE(shown.update(pic, spans));
  EXPECT_EQ(spans[2].first, 4);
  EXPECT_EQ(spans[2].last, 4);
}

TEST(ShownStrip, EverythingFirstThenTheChangedCellsAndTheBlinkingOnes) {
  uint8_t cells[160];
  for (int i = 0; i < 80; ++i) {
    cells[i * 2] = ' ';
    cells[i * 2 + 1] = 0x70;
  }
  cells[27 * 2 + 1] = 0xF0;  // a blinking mark
  window::ShownStrip strip;
  window::RowSpan span = strip.update(cells, true);
  EXPECT_EQ(span.first, 0);
  EXPECT_EQ(span.last, 79);
  EXPECT_TRUE(strip.update(cells, true).empty());
  // A new character in cell 6 and a new attribute in cell 8 give one span that takes in the
  // untouched cell 7. The blinking cell 27 stays out of it while the phase is the same.
  cells[6 * 2] = 'A';
  cells[8 * 2 + 1] = 0x1E;
  span = strip.update(cells, true);
  EXPECT_EQ(span.first, 6);
  EXPECT_EQ(span.last, 8);
  span = strip.update(cells, false);
  EXPECT_EQ(span.first, 27) << "the phase turned: the blinking cell alone";
  EXPECT_EQ(span.last, 27);
  strip.forget();
  EXPECT_EQ(strip.update(cells, false).last, 79);
}

struct Title {
  const char* name;
  const char* file;
  const char* title;
  bool changed = false;
  friend void PrintTo(const Title& t, std::ostream* os) { *os << t.name; }
};

// Each byte that is no valid UTF-8 becomes its own question mark, so the two bytes of the overlong
// form give two. Some literals are split because a hex escape would otherwise swallow a following
// a or b as one more digit.
const Title kTitles[] = {
    {"NoFile", nullptr, "VELLUMIX"},
    {"EmptyName", "", "VELLUMIX"},
    {"AName", "pic.bin", "VELLUMIX - pic.bin"},
    {"APathAndLump", "mods/doom.wad:ENDTEXT", "VELLUMIX - mods/doom.wad:ENDTEXT"},
    {"Utf8Kept", "ma\xc3\xb1" "ana.bin", "VELLUMIX - ma\xc3\xb1" "ana.bin"},
    {"NotUtf8", "a\xff" "b", "VELLUMIX - a?b"},
    {"ControlCharacter", "a\nb\x1b", "VELLUMIX - a?b?"},
    {"OverlongForm", "\xc0\xaf", "VELLUMIX - ??"},
    {"Changed", "pic.bin", "VELLUMIX - pic.bin *", true},
    {"ChangedWithoutAName", nullptr, "VELLUMIX *", true},
};

class WindowTitle : public ::testing::TestWithParam<Title> {};

TEST_P(WindowTitle, NameAsTheFileSystemSpellsIt) {
  EXPECT_EQ(window::window_title(GetParam().file, GetParam().changed), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Names, WindowTitle, ::testing::ValuesIn(kTitles),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
