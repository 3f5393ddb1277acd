// Line mode on the scripted host: drags and the cells they must leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "modes/modes_state.h"
#include "modes/frame_mode.h"
#include "mouse/mouse.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "screen/colours.h"
#include "screen/undo_history.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// A cell's attribute is its background times 16 plus its foreground, so background 1 and
// foreground 7 give 0x17. The Ctrl-C test builds its expected attributes by the same sum.
constexpr uint8_t kPaint = 0x17;  // grey on blue, the start-up colours
constexpr uint8_t kDarkShade = 0xB2, kBlock = 0xDB;

// Returns a new script by value each time, so a test can go on chaining keys onto it without
// changing what the next case gets.
Script line_mode() { return Script().key(alt('n')); }

// The cells the run changed, in reading order.
std::vector<Place> painted(const Screen& doc) { return differences(document(), doc); }

// The line's cells, in any order, and nothing else changed; each one the
// brush in the attribute.
void expect_cells(const Screen& doc, std::vector<Place> want, int ch = ' ', int attr = kPaint) {
  // The list of changed cells must equal the wanted one, so a cell that already held the brush and
  // attribute would be reported as absent. The document under a line therefore has to differ from
  // the brush in each cell the line covers.
  Screen now = document();
  // The changed cells come in reading order, so the wanted ones are put in that order too. The
  // list is a copy: callers may write a leftward or upward line in the order it was drawn.
  std::sort(want.begin(), want.end(), [](Place a, Place b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
  EXPECT_EQ(differences(now, doc), want);
  for (Place p : want) {
    EXPECT_EQ(ch_of(now, p.col, p.row), ch) << p;
    EXPECT_EQ(attr_of(now, p.col, p.row), attr) << p;
  }
}

// What every line from one end to the other must be: exactly one cell for
// each column (or row, when the line is steep) between the ends, the ends
// among them, each next to the one before, and none further than half a
// cell across the line from the true one.
void expect_straight(const std::vector<Place>& cells, Place from, Place to) {
  // The line is measured along its longer axis, so one set of checks serves all octants. From
  // (40,12) to (41,15) the column moves 1 and the row 3: the line is steep, rows are the major
  // axis, and the length is 3 + 1 = 4 cells. An exact diagonal counts as shallow, and a press in
  // place has length 1.
  int dcol = to.col - from.col, drow = to.row - from.row;
  bool steep = std::abs(drow) > std::abs(dcol);
  auto major = [&](Place p) { return steep ? p.row : p.col; };
  auto minor = [&](Place p) { return steep ? p.col : p.row; };
  int dmajor = steep ? drow : dcol, dminor = steep ? dcol : drow;
  int length = std::abs(dmajor) + 1;
  // This has to be fatal, because the code below takes the front and back and indexes up to the
  // length. It leaves only this helper; the calling test goes on to its next check.
  ASSERT_EQ(static_cast<int>(cells.size()), length) << "one cell per step along the longer axis";
  std::vector<Place> along = cells;
  int way = dmajor < 0 ? -1 : 1;
  // Multiplying by the direction makes the sort run from the press to the release either way. For
  // a line from column 43 to column 40 the keys are -43, -42, -41, -40, so column 43 comes first
  // and the front can be compared with the start.
  std::sort(along.begin(), along.end(), [&](Place a, Place b) { return major(a) * way < major(b) * way; });
  EXPECT_EQ(along.front(), from);
  EXPECT_EQ(along.back(), to);
  for (int i = 0; i < length; ++i) {
    Place p = along[static_cast<size_t>(i)];
    SCOPED_TRACE(testing::Message() << "cell " << p);
    ASSERT_EQ(major(p), major(from) + i * way) << "a gap or two cells in one column or row";
    if (i > 0) {
      EXPECT_LE(std::abs(minor(p) - minor(along[static_cast<size_t>(i - 1)])), 1) << "a gap across";
    }
    // |minor - ideal| <= 1/2, in whole numbers.
    if (dmajor != 0) {
      // The division is multiplied out so that nothing is rounded. From (20,20) to (25,22), dmajor
      // is 5 and dminor 2. Cell (22,21) gives 2 * (1*5 - 2*2) = 2, within 5; cell (22,20) would
      // give 2 * (0 - 4) = -8 and fail. Where the true line passes exactly halfway between two
      // cells, both give a value equal to the limit, so either is accepted.
      int off = 2 * ((minor(p) - minor(from)) * dmajor - (major(p) - major(from)) * dminor);
      EXPECT_LE(std::abs(off), std::abs(dmajor)) << "off the true line";
    }
  }
}

// Both ends are included and the first must not be greater than the last, or the list is empty.
// Leftward and upward drags use the same ascending list, since expect_cells sorts what it is
// given.
std::vector<Place> cells_of_row(int row, int from_col, int to_col) {
  std::vector<Place> out;
  for (int col = from_col; col <= to_col; ++col) out.push_back({col, row});
  return out;
}
std::vector<Place> cells_of_column(int col, int from_row, int to_row) {
  std::vector<Place> out;
  for (int row = from_row; row <= to_row; ++row) out.push_back({col, row});
  return out;
}

}  // namespace

TEST(LineMode, DragsAndTheCellsTheyLeave) {
  struct Case {
    const char* what;
    Place from, to;
    std::vector<Place> cells;
  } cases[] = {
      {"across", {10, 5}, {20, 5}, cells_of_row(5, 10, 20)},
      {"across, leftwards", {20, 5}, {10, 5}, cells_of_row(5, 10, 20)},
      {"down", {30, 3}, {30, 9}, cells_of_column(30, 3, 9)},
      {"up", {30, 9}, {30, 3}, cells_of_column(30, 3, 9)},
      {"diagonal", {10, 10}, {14, 14}, {{10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}}},
      {"the other diagonal", {14, 10}, {10, 14}, {{14, 10}, {13, 11}, {12, 12}, {11, 13}, {10, 14}}},
      // Three across for one down, in each octant: the middle cells go to
      // the nearer row or column.
      {"shallow, right and down", {40, 12}, {43, 13}, {{40, 12}, {41, 12}, {42, 13}, {43, 13}}},
      {"shallow, left and down", {40, 12}, {37, 13}, {{40, 12}, {39, 12}, {38, 13}, {37, 13}}},
      {"shallow, right and up", {40, 12}, {43, 11}, {{40, 12}, {41, 12}, {42, 11}, {43, 11}}},
      {"shallow, left and up", {40, 12}, {37, 11}, {{40, 12}, {39, 12}, {38, 11}, {37, 11}}},
      {"steep, down and right", {40, 12}, {41, 15}, {{40, 12}, {40, 13}, {41, 14}, {41, 15}}},
      {"steep, down and left", {40, 12}, {39, 15}, {{40, 12}, {40, 13}, {39, 14}, {39, 15}}},
      {"steep, up and right", {40, 12}, {41, 9}, {{40, 12}, {40, 11}, {41, 10}, {41, 9}}},
      {"steep, up and left", {40, 12}, {39, 9}, {{40, 12}, {40, 11}, {39, 10}, {39, 9}}},
      {"five across for two down", {20, 20}, {25, 22}, {{20, 20}, {21, 20}, {22, 21}, {23, 21}, {24, 22}, {25, 22}}},
      {"a one-cell press", {33, 7}, {33, 7}, {{33, 7}}},
      {"the top row", {1, 1}, {80, 1}, cells_of_row(1, 1, 80)},
      {"the bottom row, leftwards", {80, 25}, {1, 25}, cells_of_row(25, 1, 80)},
      {"the left column", {1, 25}, {1, 1}, cells_of_column(1, 1, 25)},
      {"the right column", {80, 1}, {80, 25}, cells_of_column(80, 1, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(1);
    // The run's tones are compared with this count and not with zero, so sounds that don't come
    // from the drag are allowed for.
    size_t tones = tones_at_start(doc);
    Result r = run_on(doc, then(line_mode(), drag({c.from, c.to})));
    ASSERT_TRUE(r.script_exhausted);
    expect_cells(doc, c.cells);
    EXPECT_EQ(undoable_steps(), 1);
    EXPECT_EQ(pointer_visible, 1);
    EXPECT_EQ(r.tones.size(), tones) << "no sound";
  }
}

TEST(LineMode, EveryDirectionAndEverySlopeIsStraightWithoutGaps) {
  // From the middle to the ends of a fan that covers all eight octants,
  // steep and shallow, the diagonals and the cases where the true line
  // passes halfway between two cells; and corner to corner.
  struct Line {
    Place from, to;
  };
  std::vector<Line> lines = {{{1, 1}, {80, 25}}, {{80, 25}, {1, 1}}, {{80, 1}, {1, 25}}, {{1, 25}, {80, 1}},
                             {{1, 1}, {26, 25}}, {{80, 25}, {56, 1}}};
  // Added to column 40 and row 13, the outermost steps land exactly on the edges: 40 - 39 = 1, 40
  // + 40 = 80, 13 - 12 = 1 and 13 + 12 = 25. The row filter below drops -39 and 40, which would
  // leave the screen. That leaves 15 * 13 = 195 lines, among them the press in place where both
  // steps are 0.
  const int steps[] = {-39, -12, -7, -4, -3, -2, -1, 0, 1, 2, 3, 4, 7, 12, 40};
  for (int dc : steps) {
    for (int dr : steps) {
      if (std::abs(dr) <= 12) lines.push_back({{40, 13}, {40 + dc, 13 + dr}});
    }
  }
  for (const Line& l : lines) {
    SCOPED_TRACE(testing::Message() << "from " << l.from << " to " << l.to);
    WorkDir dir;
    Screen doc = pattern(2);
    run_on(doc, then(line_mode(), drag({l.from, l.to})));
    std::vector<Place> cells = painted(doc);
    expect_straight(cells, l.from, l.to);
    // The cells came from the screen itself, so their places agree by construction; this call is
    // here for the glyph and the attribute of each.
    expect_cells(doc, cells);
  }
}

// Column and row are limited separately, and the line runs to the limited place, not along the way
// the pointer was pushed. A push from (70,20) to (150,90) ends at (80,25), so the line goes 10
// across for 5 down, though the push itself went 80 across for 70 down.
TEST(LineMode, APointerPushedPastTheEdgesEndsTheLineThere) {
  struct Case {
    Place from, pushed, end;
  } cases[] = {
      {{40, 13}, {200, 13}, {80, 13}},
      {{40, 13}, {40, -20}, {40, 1}},
      {{70, 20}, {150, 90}, {80, 25}},
      {{10, 5}, {-30, -30}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pushed to " << c.pushed);
    WorkDir dir;
    Screen doc = pattern(13);
    run_on(doc, then(line_mode(), drag({c.from, c.pushed})));
    std::vector<Place> cells = painted(doc);
    expect_straight(cells, c.from, c.end);
    expect_cells(doc, cells);
  }
}

TEST(LineMode, TheRubberBandPutsBackWhatTheOldLineCovered) {
  // After every move the screen holds the document and the one line from
  // the press to the pointer, however far the old line reached.
  const std::vector<Place> paths[] = {
      {{40, 12}, {60, 3}, {20, 20}, {41, 13}, {40, 20}},
      // Past the start and back over it.
      {{40, 12}, {50, 12}, {30, 12}, {40, 12}, {30, 5}, {50, 19}},
      {{40, 12}, {40, 2}, {40, 24}, {39, 11}, {41, 13}},
      {{1, 1}, {80, 25}, {80, 1}, {1, 25}, {2, 2}},
  };
  for (const auto& path : paths) {
    // Each moment of the drag gets a run of its own, replayed from the press and stopped with the
    // button down. A path of five places makes four such runs. In the second path the run that
    // ends back on (40,12) must leave a single cell.
    for (size_t n = 2; n <= path.size(); ++n) {
      std::vector<Place> upto(path.begin(), path.begin() + static_cast<long>(n));
      SCOPED_TRACE(testing::Message() << "from " << path[0] << ", pointer at " << upto.back() << " after "
                                      << n - 1 << " moves");
      WorkDir dir;
      Screen doc = pattern(3);
      Result r = run_on(doc, then(line_mode(), held_drag(upto)));
      ASSERT_TRUE(r.script_exhausted);
      // Had the button come up, the line would already be kept and the checks below would no
      // longer be about the rubber band.
      ASSERT_TRUE(mouse_held(Button::Left)) << "seen before the release";
      std::vector<Place> cells = painted(doc);
      expect_straight(cells, path[0], upto.back());
      expect_cells(doc, cells);
    }
    // Released where it stands: that line is kept, as one step.
    WorkDir dir;
    Screen doc = pattern(3);
    run_on(doc, then(line_mode(), drag(path)));
    std::vector<Place> cells = painted(doc);
    expect_straight(cells, path[0], path.back());
    EXPECT_EQ(undoable_steps(), 1);
  }
}

// Esc is tried at each stage of a drag: in the same group of input as the press, on a line of one
// cell, after moves, and after a colour change. In each case the document must be whole and no
// undo step may be recorded, not even an empty one.
TEST(LineMode, EscPutsEverythingBack) {
  struct Case {
    const char* what;
    Script drag;
  } cases[] = {
      {"Esc with the press", Script().together().move(10, 5).press(0).key(kEsc).apart()},
      {"Esc on the one-cell line", Script().together().move(10, 5).press(0).apart().key(kEsc)},
      {"Esc after moving", then(held_drag({{10, 5}, {30, 15}, {20, 20}}), Script().key(kEsc))},
      {"Esc after coming back over the start", then(held_drag({{10, 5}, {3, 2}, {10, 5}}), Script().key(kEsc))},
      {"Esc after Ctrl-C", then(held_drag({{10, 5}, {30, 15}}), Script().ctrl_key('c').key(kEsc))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(4);
    // The button is still held after Esc: moving it draws nothing more.
    Result r = run_on(doc, then(then(line_mode(), c.drag), Script().move(25, 18).move(26, 19).release(0)));
    ASSERT_TRUE(r.script_exhausted);
    EXPECT_EQ(painted(doc), std::vector<Place>{});
    EXPECT_EQ(undoable_steps(), 0) << "nothing to take back";
    EXPECT_FALSE(pc::key_available()) << "Esc was the drag's, not left to ask about quitting";
  }
}

// The background starts at 1, so one Ctrl-C gives 2 and attribute 0x27, three give 4, and eight
// come back to 1. Only the first case releases the button; the others look at the line while it is
// still held.
TEST(LineMode, CtrlCStepsTheBackgroundAndRedrawsTheLine) {
  struct Case {
    const char* what;
    Script drag;
    int background;
    Place to;
  } cases[] = {
      {"once, then released", then(held_drag({{10, 5}, {20, 9}}), Script().ctrl_key('c').release(0)), 2, {20, 9}},
      {"with the press", then(Script().together().move(10, 5).press(0).ctrl_key('c').apart(), Script().move(20, 9)),
       2, {20, 9}},
      {"three times, then moved", then(held_drag({{10, 5}, {20, 9}}), Script().ctrl_key('c').ctrl_key('c').ctrl_key('c').move(14, 2)),
       4, {14, 2}},
      {"round all eight", [] {
         Script s = held_drag({{10, 5}, {20, 9}});
         for (int i = 0; i < 8; ++i) s.ctrl_key('c');
         return s;
       }(),
       1, {20, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(5);
    // The first line, drawn in the start-up colours, tells what the new one
    // must cover.
    run_on(doc, then(line_mode(), drag({{10, 5}, c.to})));
    std::vector<Place> cells = painted(doc);
    // If the reference line were empty, a second run that drew nothing would pass as well.
    ASSERT_FALSE(cells.empty());
    run_on(doc, then(line_mode(), c.drag));
    EXPECT_EQ(current_background, c.background);
    expect_cells(doc, cells, ' ', c.background * 16 + 7);
  }
}

TEST(LineMode, OtherKeysAndPastedKeysAreDroppedDuringADrag) {
  WorkDir dir;
  Screen doc = pattern(6);
  run_on(doc, then(line_mode(), drag({{10, 5}, {20, 9}})));
  std::vector<Place> cells = painted(doc);

  Script s = then(line_mode(), held_drag({{10, 5}, {20, 9}}));
  // A letter, F1, Ctrl-K, Alt-R (frame mode's key), Alt-Z, Alt-B, Delete and
  // a pasted Esc and Ctrl-C: none of them acts; the Ctrl-C behind them does.
  s.together().key(key_for('x')).key(kF1).ctrl_key('k').key(alt('r')).key(alt('z')).key(alt('b')).key(kDelete);
  // The escape \x03 ends at the y only because y is no hex digit. With a letter from a to f after
  // it, the two would merge into one character and no Ctrl-C would be pasted.
  s.apart().paste_cp437("\x1b\x03y").ctrl_key('c').release(0);
  Result r = run_on(doc, s);
  ASSERT_TRUE(r.script_exhausted);
  expect_cells(doc, cells, ' ', 0x27);
  EXPECT_EQ(current_foreground, 7) << "Ctrl-K was dropped";
  EXPECT_EQ(current_background, 2) << "only the typed Ctrl-C stepped it";
  EXPECT_EQ(modes_state.frame_style, FrameStyle::Single) << "Alt-R was dropped";
  EXPECT_FALSE(pc::key_available());
  EXPECT_EQ(undoable_steps(), 1);

  // Still line mode: the next drag is a line again, not a frame or a block.
  r = run_on(doc, then(s, drag({{50, 20}, {53, 21}})));
  ASSERT_TRUE(r.script_exhausted);
  Screen now = document();
  // The first line is on the screen too, so these cells are checked one by one and not as the
  // whole difference. The script before them is replayed, so the background is 2 here again.
  for (Place p : std::vector<Place>{{50, 20}, {51, 20}, {52, 21}, {53, 21}}) {
    EXPECT_EQ(ch_of(now, p.col, p.row), ' ') << p;
    EXPECT_EQ(attr_of(now, p.col, p.row), 0x27) << p;
  }
  // A rectangle from (50,20) to (53,21) is only two rows high, so its border alone would take all
  // eight cells. These two are off the line, and a frame or a filled block would have changed
  // them.
  EXPECT_EQ(ch_of(now, 52, 20), ch_of(doc, 52, 20));
  EXPECT_EQ(ch_of(now, 51, 21), ch_of(doc, 51, 21));
}

// The attributes can be checked by hand: 0x4E is foreground 14 on background 4, and 0x97 is the
// start-up 0x17 with the blink bit 0x80 added.
TEST(LineMode, TheBrushAndThePaintAttribute) {
  const std::vector<Place> cells = {{40, 12}, {41, 12}, {42, 13}, {43, 13}};
  struct Case {
    const char* what;
    Script before;  // ends in line mode
    int ch, attr;
  } cases[] = {
      {"the blank at start-up", line_mode(), ' ', kPaint},
      {"the character map's glyph", then(line_mode(), choose_glyph(kDarkShade)), kDarkShade, kPaint},
      {"a pick-up's glyph and colours", line_mode().move(70, 3).key(alt('p')), kBlock, 0x4E},
      {"a pick-up in box mode lasts", Script().ctrl_key('b').move(70, 3).key(alt('p')).key(alt('n')), kBlock, 0x4E},
      {"blinking", Script().ctrl_key('k').key(alt('n')), ' ', 0x97},
      // Black on black: written as it is, where a box would shade.
      {"black on black, the blank", Script().click(70, 4).key(alt('p')).key(alt('n')), ' ', 0x00},
      {"black on black, a glyph", then(Script().click(70, 4).key(alt('p')).key(alt('n')), choose_glyph(kDarkShade)),
       kDarkShade, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(7);
    // Both cells are planted before the run, so they belong to the document the result is compared
    // with. They stand at column 70, clear of the line in columns 40 to 43.
    set_cell(doc, 70, 3, kBlock, 0x4E);
    // The black-on-black cases pick this cell up in text editing, before Alt-N. They expect its
    // colours but not its glyph: the line is drawn in blanks, or in the glyph chosen afterwards,
    // and never in the letter k. The pick-up made in box mode, by contrast, brings its glyph
    // along.
    set_cell(doc, 70, 4, 'k', 0x00);
    Result r = run_on(doc, then(c.before, drag({{40, 12}, {43, 13}})));
    ASSERT_TRUE(r.script_exhausted);
    expect_cells(doc, cells, c.ch, c.attr);
  }
}

// The detour to (30,5) draws a line elsewhere that has to be put back. In the last case the right
// button's release must not end the left button's drag, or the line would stay at (30,5).
TEST(LineMode, EitherButtonDrawsAndNoneShades) {
  const std::vector<Place> cells = {{40, 12}, {41, 12}, {42, 13}, {43, 13}};
  struct Case {
    const char* what;
    Script drag;
  } cases[] = {
      {"left", drag_with({{40, 12}, {30, 5}, {43, 13}}, {0})},
      {"right", drag_with({{40, 12}, {30, 5}, {43, 13}}, {1})},
      {"both", drag_with({{40, 12}, {30, 5}, {43, 13}}, {0, 1})},
      {"a right click during a left drag",
       then(held_drag({{40, 12}, {30, 5}}), Script().together().press(1).release(1).apart().move(43, 13).release(0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(8);
    Result r = run_on(doc, then(line_mode(), c.drag));
    ASSERT_TRUE(r.script_exhausted);
    expect_cells(doc, cells);
    EXPECT_EQ(undoable_steps(), 1);
  }
}

// Each state is reached by running the whole script again from the same document with more keys at
// the end. The first drag turns at (30,9) and (5,20), yet only its last line, to (20,9), may count
// as a step.
TEST(LineMode, EachLineIsOneStepOfTheHistory) {
  WorkDir dir;
  Screen doc = pattern(9);
  Script first = then(line_mode(), drag({{10, 5}, {30, 9}, {5, 20}, {20, 9}}));
  run_on(doc, first);
  Screen one = document();
  Script second = then(first, drag({{10, 9}, {40, 2}}));
  run_on(doc, second);
  Screen two = document();
  // The three screens must differ, or the undo and redo comparisons below would hold even if the
  // keys did nothing.
  ASSERT_NE(one, doc);
  ASSERT_NE(two, one);
  EXPECT_EQ(undoable_steps(), 2);

  run_on(doc, then(second, Script().key(alt('z'))));
  EXPECT_EQ(document(), one) << "Alt-Z takes the second line back whole";
  run_on(doc, then(second, Script().key(alt('z')).key(alt('z'))));
  EXPECT_EQ(document(), doc);
  run_on(doc, then(second, Script().key(alt('z')).key(alt('z')).key(alt('y'))));
  EXPECT_EQ(document(), one) << "Alt-Y puts the first again";
  run_on(doc, then(second, Script().key(alt('z')).key(alt('z')).key(alt('y')).key(alt('y'))));
  EXPECT_EQ(document(), two);
}

TEST(LineMode, AltNEndsATypingRunBeforeTheLine) {
  WorkDir dir;
  Screen doc = pattern(12);
  Script s = then(Script().click(5, 20).text("abc").key(alt('n')), drag({{10, 5}, {20, 9}}));
  run_on(doc, Script().click(5, 20).text("abc"));
  // The screen is copied now because the next run replaces it. It is what one Alt-Z must return
  // to; a second Alt-Z must then take all three letters back together.
  Screen typed = document();
  run_on(doc, then(s, Script().key(alt('z'))));
  EXPECT_EQ(document(), typed) << "the line alone came back";
  run_on(doc, then(s, Script().key(alt('z')).key(alt('z'))));
  EXPECT_EQ(document(), doc);
}

TEST(LineMode, EnteredFromTextEditingAndFromEveryMouseMode) {
  const std::vector<Place> cells = {{40, 12}, {41, 12}, {42, 13}, {43, 13}};
  struct Case {
    const char* what;
    Script before;
  } cases[] = {
      {"text editing", Script().click(60, 20)},
      {"box mode", Script().ctrl_key('b')},
      {"drawing mode", Script().ctrl_key('d')},
      {"frame mode", Script().key(alt('r'))},
      {"fill mode", Script().key(alt('f'))},
      {"block mode", Script().key(alt('b'))},
      {"line mode itself", Script().key(alt('n'))},
      {"text editing after line mode", Script().key(alt('n')).ctrl_key('t')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(10);
    // The script is run twice: first up to Alt-N alone, to show that entering the mode draws
    // nothing, then again with a drag, to show that the earlier mode has no hold on it.
    Script s = then(c.before, line_mode());
    run_on(doc, s);
    EXPECT_FALSE(pc::video.cursor_visible) << "the text cursor goes off";
    EXPECT_EQ(pointer_visible, 1);
    EXPECT_EQ(painted(doc), std::vector<Place>{});
    Result r = run_on(doc, then(s, drag({{40, 12}, {43, 13}})));
    ASSERT_TRUE(r.script_exhausted);
    expect_cells(doc, cells);
  }
}

TEST(LineMode, CtrlTGoesBackToTextEditing) {
  WorkDir dir;
  Screen doc = pattern(11);
  Result r = run_on(doc, line_mode().ctrl_key('t').click(40, 12).text("ok"));
  ASSERT_TRUE(r.script_exhausted);
  EXPECT_TRUE(pc::video.cursor_visible);
  EXPECT_EQ(text_at(40, 12, 2), "ok") << "the click moved the cursor and drew nothing";
  // Still in line mode, the click would have painted a blank at (40,12). Exactly two changed
  // cells, one for each letter, rule that out.
  EXPECT_EQ(painted(doc), (std::vector<Place>{{40, 12}, {41, 12}}));
}
