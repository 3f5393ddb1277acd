// Frame mode on the scripted host: outlines dragged in each style, the
// style stepped, and the cells each drag must leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/frame_mode.h"
#include "mouse/mouse.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "screen/colours.h"
#include "screen/undo_history.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"
#include "vga/cp437_text.h"

using namespace script;
using namespace editing;

namespace {

// Drives frame mode through scripted mouse and key input and checks the resulting document cell by
// cell. A test joins a script that reaches the wanted style to a drag, replays it with run_on over
// a patterned Screen, then compares document() with that Screen after a small picture has been
// laid on it. Cells outside the picture take part in the comparison, so stray marks show up too.
// To look at a state partway, the tests run a shorter script first and then replay the longer one
// from the beginning, since a later run does not continue an earlier one.
constexpr uint8_t kPaint = 0x17;  // grey on blue, the start-up colours
constexpr uint8_t kBrush = 0xB1;  // ▒

// Frame mode with its style stepped this many times from single lines.
Script frame_mode(int steps = 0) {
  Script s;
  // The loop runs steps + 1 times because the first Alt-R only enters the mode. With steps = 0 one
  // key is sent and lines are single; with steps = 1 two are sent and they are double.
  for (int i = 0; i <= steps; ++i) s.key(alt('r'));
  return s;
}

// Frame mode in the brush style with ▒ as the brush.
Script brush_frames() { return then(then(frame_mode(), choose_glyph(kBrush)), Script().key(alt('r')).key(alt('r'))); }

// A picture of what a drag leaves, from the rectangle's top-left cell: one
// UTF-8 string a row, '.' for a cell that must stay as it was.
using Picture = std::vector<std::string>;

// Builds the expected screen on a copy of doc, so a '.' and everything outside the picture keep
// the original character and attribute. Calls can be nested to expect several frames on one
// screen.
Screen with_picture(const Screen& doc, Place top_left, const Picture& rows, int attr = kPaint) {
  Screen want = doc;
  for (size_t r = 0; r < rows.size(); ++r) {
    // Converted before indexing, because a line-drawing character takes three bytes in UTF-8 but
    // one in CP437. "┌───┐" shrinks from 15 bytes to 5, so from here c counts cells.
    std::string cells = vga::utf8_to_cp437(rows[r]);
    for (size_t c = 0; c < cells.size(); ++c) {
      if (cells[c] == '.') continue;
      // Row and column indexes are offsets from the corner: with top_left {10, 5}, the character
      // at r = 1, c = 2 lands in column 12, row 6.
      set_cell(want, top_left.col + static_cast<int>(c), top_left.row + static_cast<int>(r),
               static_cast<uint8_t>(cells[c]), static_cast<uint8_t>(attr));
    }
  }
  return want;
}

void expect_picture(const Screen& doc, Place top_left, const Picture& rows, int attr = kPaint) {
  // Comparing the list of differing places with an empty list, rather than two whole screens,
  // makes a failure print just the places that are wrong.
  EXPECT_EQ(differences(document(), with_picture(doc, top_left, rows, attr)), std::vector<Place>{});
}

// The rectangle's outline rows in one style, its inside left as it was.
Picture whole_screen(const std::string& tl, const std::string& across, const std::string& tr,
                     const std::string& down, const std::string& bl, const std::string& br) {
  std::string top = tl, inside = down, bottom = bl;
  // 78 middle cells plus the two edge characters give the full width of 80 columns.
  for (int i = 0; i < 78; ++i) {
    top += across;
    inside += '.';
    bottom += across;
  }
  Picture rows{top + tr};
  // 23 inside rows between the top and bottom rows make 25. The right-hand edge is added only
  // here, after the dots are in place.
  for (int i = 0; i < 23; ++i) rows.push_back(inside + down);
  rows.push_back(bottom + br);
  return rows;
}

}  // namespace

// Runs 17 shapes with four drags each. The expected picture belongs to the rectangle, not to the
// direction, so all four drags of a shape must leave the same cells. The narrow shapes fix the
// degenerate rules: a single row is all horizontal line, a single column all vertical line, and a
// single cell is the top-left corner character.
TEST(FrameMode, OutlinesInEveryStyleFromEveryCorner) {
  struct Case {
    const char* what;
    Script mode;
    Place top_left, bottom_right;
    Picture picture;
  } cases[] = {
      {"single", frame_mode(), {10, 5}, {14, 8}, {"┌───┐", "│...│", "│...│", "└───┘"}},
      {"single, two by two", frame_mode(), {10, 5}, {11, 6}, {"┌┐", "└┘"}},
      {"single, one row high", frame_mode(), {10, 5}, {14, 5}, {"─────"}},
      {"single, one column wide", frame_mode(), {10, 5}, {10, 8}, {"│", "│", "│", "│"}},
      {"single, one cell", frame_mode(), {10, 5}, {10, 5}, {"┌"}},
      {"double", frame_mode(1), {10, 5}, {14, 8}, {"╔═══╗", "║...║", "║...║", "╚═══╝"}},
      {"double, two by two", frame_mode(1), {10, 5}, {11, 6}, {"╔╗", "╚╝"}},
      {"double, one row high", frame_mode(1), {10, 5}, {14, 5}, {"═════"}},
      {"double, one column wide", frame_mode(1), {10, 5}, {10, 8}, {"║", "║", "║", "║"}},
      {"double, one cell", frame_mode(1), {10, 5}, {10, 5}, {"╔"}},
      {"brush", brush_frames(), {10, 5}, {14, 8}, {"▒▒▒▒▒", "▒...▒", "▒...▒", "▒▒▒▒▒"}},
      {"brush, two by two", brush_frames(), {10, 5}, {11, 6}, {"▒▒", "▒▒"}},
      {"brush, one row high", brush_frames(), {10, 5}, {14, 5}, {"▒▒▒▒▒"}},
      {"brush, one column wide", brush_frames(), {10, 5}, {10, 8}, {"▒", "▒", "▒", "▒"}},
      {"brush, one cell", brush_frames(), {10, 5}, {10, 5}, {"▒"}},
      {"single, at the bottom-right corner", frame_mode(), {77, 23}, {80, 25}, {"┌──┐", "│..│", "└──┘"}},
      {"double, at the top-left corner", frame_mode(1), {1, 1}, {3, 3}, {"╔═╗", "║.║", "╚═╝"}},
  };
  for (const Case& c : cases) {
    const Place tl = c.top_left, br = c.bottom_right;
    // The other two corners mix the coordinates of the given ones: {10, 5} and {14, 8} yield top
    // right {14, 5} and bottom left {10, 8}. In a one-cell case all four corners coincide.
    const Place tr{br.col, tl.row}, bl{tl.col, br.row};
    const struct {
      const char* name;
      Place from, to;
    } corners[] = {{"down and right", tl, br}, {"up and left", br, tl}, {"down and left", tr, bl}, {"up and right", bl, tr}};
    for (const auto& corner : corners) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << corner.name);
      WorkDir dir;
      Screen doc = pattern(1);
      Result r = run_on(doc, then(c.mode, drag({corner.from, corner.to})));
      // Fatal, unlike the checks after it: a run that did not use up its script says nothing
      // useful about the finished frame.
      ASSERT_TRUE(r.script_exhausted);
      expect_picture(doc, tl, c.picture);
      // However many cells the outline has, the whole drag must count as a single undo step.
      EXPECT_EQ(undoable_steps(), 1);
      EXPECT_EQ(pointer_visible, 1);
    }
  }
}

// Draws along the outermost cells of the 80 by 25 screen, where an error of one in a limit would
// lose an edge. A drag that ends at {200, 90} must leave the same picture as one that ends at {80,
// 25}.
TEST(FrameMode, TheWholeScreen) {
  struct Case {
    const char* what;
    Script mode;
    Picture picture;
  } cases[] = {
      {"single", frame_mode(), whole_screen("┌", "─", "┐", "│", "└", "┘")},
      {"double", frame_mode(1), whole_screen("╔", "═", "╗", "║", "╚", "╝")},
      {"brush", brush_frames(), whole_screen("▒", "▒", "▒", "▒", "▒", "▒")},
  };
  // The last drag pushes the pointer past two edges: it stops at them.
  const std::vector<Place> drags[] = {
      {{1, 1}, {80, 25}}, {{80, 25}, {1, 1}}, {{80, 1}, {1, 25}}, {{1, 25}, {80, 1}}, {{1, 1}, {40, 13}, {200, 90}}};
  for (const Case& c : cases) {
    for (const auto& d : drags) {
      SCOPED_TRACE(testing::Message() << c.what << " from " << d[0]);
      WorkDir dir;
      Screen doc = pattern(2);
      Result r = run_on(doc, then(c.mode, drag(d)));
      ASSERT_TRUE(r.script_exhausted);
      expect_picture(doc, {1, 1}, c.picture);
    }
  }
}

TEST(FrameMode, TheRubberBandPutsBackWhatTheOldFrameCovered) {
  // After every move the screen is what a drag straight from the press to
  // the pointer leaves: the old frame's cells all back.
  const std::vector<Place> paths[] = {
      {{40, 12}, {60, 20}, {45, 14}, {20, 3}, {41, 13}},
      // Across the start and back onto it: one cell, then a row, a column.
      {{40, 12}, {30, 5}, {40, 12}, {50, 12}, {40, 20}, {1, 1}},
      {{1, 1}, {80, 25}, {2, 2}, {80, 25}},
  };
  for (int steps : {0, 1, 2}) {
    for (const auto& path : paths) {
      // Starts at 2, the press and one move, and lengthens the path by one point each time. A path
      // of five places is therefore checked after its first, second, third and fourth move, each
      // in its own run from the start.
      for (size_t n = 2; n <= path.size(); ++n) {
        std::vector<Place> upto(path.begin(), path.begin() + static_cast<long>(n));
        SCOPED_TRACE(testing::Message() << "style " << steps << ", from " << path[0] << ", pointer at "
                                        << upto.back() << " after " << n - 1 << " moves");
        WorkDir dir;
        Screen doc = pattern(3);
        // The brush style needs ▒ chosen as the glyph on the way, which frame_mode(2) alone would
        // not do.
        Script mode = steps == 2 ? brush_frames() : frame_mode(steps);
        // The reference result: one direct drag from the press to the current pointer, released,
        // so there is no earlier frame to clean up.
        Result r = run_on(doc, then(mode, drag({path[0], upto.back()})));
        ASSERT_TRUE(r.script_exhausted);
        Screen straight = document();
        // Without this the comparison below would also pass if neither drag drew anything.
        ASSERT_NE(straight, doc);
        r = run_on(doc, then(mode, held_drag(upto)));
        ASSERT_TRUE(r.script_exhausted);
        // The rubber band is compared while the button is still down, but the reference was taken
        // after a release. The two can match only if the frame in mid-drag already shows what a
        // release keeps.
        ASSERT_TRUE(mouse_held(Button::Left)) << "seen before the release";
        EXPECT_EQ(differences(document(), straight), std::vector<Place>{});
      }
    }
  }
}

// Alt-R has two meanings here: from another mode it enters frame mode in the style last used, and
// inside frame mode it steps single, double, brush and round to single. frame_mode(4) sends five
// keys, so four steps in a cycle of three end on double.
TEST(FrameMode, TheStyleStepsAndLasts) {
  const Picture single = {"┌──┐", "│..│", "└──┘"}, twin = {"╔══╗", "║..║", "╚══╝"}, brush = {"▒▒▒▒", "▒..▒", "▒▒▒▒"};
  struct Case {
    const char* what;
    Script before;  // ends in frame mode
    // A reference to one of the pictures declared above the table, which must therefore outlive
    // the cases.
    const Picture& picture;
    // Set for the one case whose script draws a frame on its way, since its document rightly
    // differs from doc before the drag being tested.
    bool draws_first = false;
  } cases[] = {
      {"first Alt-R: single", Script().key(alt('r')), single},
      {"from box mode the first time: single", Script().ctrl_key('b').key(alt('r')), single},
      {"Alt-R again: double", frame_mode(1), twin},
      {"and again: the brush", then(frame_mode(), choose_glyph(kBrush)).key(alt('r')).key(alt('r')), brush},
      {"and again: single", frame_mode(3), single},
      {"round twice to double", frame_mode(4), twin},
      {"double, Ctrl-B, Alt-R: still double", frame_mode(1).ctrl_key('b').key(alt('r')), twin},
      {"double, Ctrl-T, Alt-R in text editing: still double", frame_mode(1).ctrl_key('t').key(alt('r')), twin},
      {"double, Alt-N, Alt-R: still double", frame_mode(1).key(alt('n')).key(alt('r')), twin},
      {"double, a frame drawn, Ctrl-D, Alt-R: still double",
       then(frame_mode(1), drag({{60, 20}, {62, 22}})).ctrl_key('d').key(alt('r')), twin, true},
      {"the brush, Ctrl-T, Alt-R: still the brush",
       then(frame_mode(), choose_glyph(kBrush)).key(alt('r')).key(alt('r')).ctrl_key('t').key(alt('r')), brush},
      {"the brush kept, then Alt-R: single",
       then(frame_mode(), choose_glyph(kBrush)).key(alt('r')).key(alt('r')).ctrl_key('b').key(alt('r')).key(alt('r')),
       single},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(4);
    // The number of tones to expect before the script adds its own, so that the check below
    // isolates what the Alt-R keys do.
    size_t tones = tones_at_start(doc);
    Result r = run_on(doc, c.before);
    // Used as the base for the final picture instead of doc, because the case that draws first
    // already has a frame at {60, 20} that must survive.
    Screen before = document();
    if (!c.draws_first) {
      EXPECT_EQ(differences(before, doc), std::vector<Place>{}) << "Alt-R shows nothing";
    }
    EXPECT_EQ(r.tones.size(), tones) << "and sounds nothing";
    // Replays the same lead-in from the start with a drag added, so the style reached above is the
    // one that draws.
    r = run_on(doc, then(c.before, drag({{10, 5}, {13, 7}})));
    ASSERT_TRUE(r.script_exhausted);
    expect_picture(before, {10, 5}, c.picture);
  }
}

TEST(FrameMode, AltRDuringADragRedrawsAtOnceAndTheStyleStays) {
  const Picture single = {"┌──┐", "│..│", "└──┘"}, twin = {"╔══╗", "║..║", "╚══╝"}, brush = {"▒▒▒▒", "▒..▒", "▒▒▒▒"};
  struct Case {
    const char* what;
    Script before;  // frame mode, its style as the case says
    // Three presses go right round the cycle: single, double, brush, single.
    int presses;    // of Alt-R while the button is held
    const Picture& held;
  } cases[] = {
      {"single to double", frame_mode(), 1, twin},
      {"single to the brush", then(frame_mode(), choose_glyph(kBrush)), 2, brush},
      {"single round to single", frame_mode(), 3, single},
      {"double to the brush", then(frame_mode(1), choose_glyph(kBrush)), 1, brush},
      {"the brush to single", brush_frames(), 1, single},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(5);
    run_on(doc, c.before);
    Screen before = document();
    // A bigger frame first, so its cells must come back too.
    Script held = then(c.before, held_drag({{10, 5}, {30, 15}, {13, 7}}));
    // The keys come after the last move and no further move follows, so the new style can appear
    // only if the key itself redraws the frame.
    for (int i = 0; i < c.presses; ++i) held.key(alt('r'));
    Result r = run_on(doc, held);
    ASSERT_TRUE(r.script_exhausted);
    ASSERT_TRUE(mouse_held(Button::Left));
    expect_picture(before, {10, 5}, c.held);

    // Released: kept as it shows. The next frame is in that style too, and
    // Alt-R during the drag stepped the style, not the mode.
    Script released = then(then(held, Script().release(0)), drag({{50, 15}, {53, 17}}));
    run_on(doc, released);
    // Expected in two layers: the restyled first frame over the untouched document, then the
    // second frame over that.
    Screen want = with_picture(before, {10, 5}, c.held);
    EXPECT_EQ(differences(document(), with_picture(want, {50, 15}, c.held)), std::vector<Place>{});
    // One step for each frame; restyling during the first drag must not add another.
    EXPECT_EQ(undoable_steps(), 2);
  }
}

// The move, the press and Alt-R are sent together, so the key is already waiting when the drag
// begins. The style goes from single to double, and the frame must be double after the move to
// {13, 7}.
TEST(FrameMode, AltRWithThePressStepsTheStyleBeforeTheFirstFrame) {
  WorkDir dir;
  Screen doc = pattern(6);
  Script s = frame_mode();
  s.together().move(10, 5).press(0).key(alt('r')).apart().move(13, 7).release(0);
  Result r = run_on(doc, s);
  ASSERT_TRUE(r.script_exhausted);
  expect_picture(doc, {10, 5}, {"╔══╗", "║..║", "╚══╝"});
}

TEST(FrameMode, EscPutsEverythingBack) {
  struct Case {
    const char* what;
    // Each of these ends with Esc and the button still down; the loop adds the rest of the
    // movement and the release.
    Script drag;
  } cases[] = {
      {"Esc with the press", Script().together().move(10, 5).press(0).key(kEsc).apart()},
      {"Esc on the one-cell frame", Script().together().move(10, 5).press(0).apart().key(kEsc)},
      {"Esc after moving", then(held_drag({{10, 5}, {30, 15}, {20, 20}}), Script().key(kEsc))},
      {"Esc after coming back over the start", then(held_drag({{10, 5}, {3, 2}, {10, 5}}), Script().key(kEsc))},
      {"Esc after Alt-R", then(held_drag({{10, 5}, {30, 15}}), Script().key(alt('r')).key(kEsc))},
      {"Esc after Ctrl-C", then(held_drag({{10, 5}, {30, 15}}), Script().ctrl_key('c').key(kEsc))},
      {"Esc on the whole screen", then(held_drag({{80, 25}, {1, 1}}), Script().key(kEsc))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(7);
    // The extra moves check that a cancelled drag stays cancelled: with the button still held,
    // going to {25, 18} and {26, 19} must not start a new frame.
    Result r = run_on(doc, then(then(frame_mode(), c.drag), Script().move(25, 18).move(26, 19).release(0)));
    ASSERT_TRUE(r.script_exhausted);
    EXPECT_EQ(differences(document(), doc), std::vector<Place>{});
    // A cancelled drag must leave no entry in the history, or the next undo would appear to do
    // nothing.
    EXPECT_EQ(undoable_steps(), 0);
    EXPECT_FALSE(pc::key_available()) << "Esc was the drag's, not left to ask about quitting";
  }
}

// Ctrl-C in mid-drag raises the background by one for each press, starting from 1, and the frame
// on show must take the new colour at once. One case stays unreleased and sends no move after the
// key, so there the redraw must come from the key itself.
TEST(FrameMode, CtrlCStepsTheBackgroundAndRedrawsTheFrame) {
  const Picture frame = {"┌───┐", "│...│", "└───┘"};
  struct Case {
    const char* what;
    Script drag;
    int background;
  } cases[] = {
      {"once", then(held_drag({{10, 5}, {30, 15}, {14, 7}}), Script().ctrl_key('c').release(0)), 2},
      {"with the press", then(Script().together().move(10, 5).press(0).ctrl_key('c').apart(), Script().move(14, 7)), 2},
      {"twice, then moved", then(held_drag({{10, 5}, {20, 9}}), Script().ctrl_key('c').ctrl_key('c').move(14, 7)), 3},
      {"held still, not yet released", then(held_drag({{10, 5}, {14, 7}}), Script().ctrl_key('c')), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(8);
    Result r = run_on(doc, then(frame_mode(), c.drag));
    ASSERT_TRUE(r.script_exhausted);
    EXPECT_EQ(current_background, c.background);
    // The attribute holds the background in its high four bits and the foreground in its low four:
    // background 2 gives 2 * 16 + 7 = 0x27, background 3 gives 0x37.
    expect_picture(doc, {10, 5}, frame, c.background * 16 + 7);
  }
}

TEST(FrameMode, OtherKeysAndPastedKeysAreDroppedDuringADrag) {
  WorkDir dir;
  Screen doc = pattern(9);
  Script s = then(frame_mode(), held_drag({{10, 5}, {14, 7}}));
  // A letter, F1, Ctrl-K, Alt-N (line mode's key), Alt-Z, Alt-B, Insert,
  // Delete and a pasted Esc and Ctrl-C: none of them acts; the Ctrl-C
  // behind them does.
  s.together().key(key_for('x')).key(kF1).ctrl_key('k').key(alt('n')).key(alt('z')).key(alt('b')).key(kInsert);
  // The hex escape \x03 ends before the y because y is not a hex digit. Had the pasted Esc acted,
  // the frame would be gone; had the pasted Ctrl-C acted as well as the typed one, the background
  // would end at 3 instead of 2.
  s.key(kDelete).apart().paste_cp437("\x1b\x03y").ctrl_key('c').release(0);
  Result r = run_on(doc, s);
  ASSERT_TRUE(r.script_exhausted);
  expect_picture(doc, {10, 5}, {"┌───┐", "│...│", "└───┘"}, 0x27);
  EXPECT_EQ(current_foreground, 7) << "Ctrl-K was dropped";
  EXPECT_EQ(current_background, 2);
  EXPECT_FALSE(pc::key_available());
  EXPECT_EQ(undoable_steps(), 1);

  // Still frame mode, still single lines.
  run_on(doc, then(s, drag({{50, 15}, {52, 16}})));
  // The second frame shows that the dropped Alt-N did not change the mode. It is also drawn in
  // 0x27, so the colour chosen during the first drag carries over to the next.
  Screen want = with_picture(doc, {10, 5}, {"┌───┐", "│...│", "└───┘"}, 0x27);
  EXPECT_EQ(differences(document(), with_picture(want, {50, 15}, {"┌─┐", "└─┘"}, 0x27)), std::vector<Place>{});
}

TEST(FrameMode, EitherButtonDrawsInThePaintAttributeAndNoneShades) {
  struct Case {
    const char* what;
    // Runs before frame mode is entered, so the colours are already set when Alt-R is pressed.
    Script before;
    Script drag;
    // 0x97 in the blinking case is the start-up 0x17 with the top bit, 0x80, added.
    int attr;
  } cases[] = {
      {"left", Script(), drag_with({{10, 5}, {30, 15}, {14, 7}}, {0}), kPaint},
      {"right", Script(), drag_with({{10, 5}, {30, 15}, {14, 7}}, {1}), kPaint},
      {"both", Script(), drag_with({{10, 5}, {30, 15}, {14, 7}}, {0, 1}), kPaint},
      {"a right click during a left drag", Script(),
       then(held_drag({{10, 5}, {30, 15}}), Script().together().press(1).release(1).apart().move(14, 7).release(0)),
       kPaint},
      // Black on black: the lines are written as they are, where a box shades.
      {"black on black", Script().click(70, 4).key(alt('p')), drag({{10, 5}, {14, 7}}), 0x00},
      {"blinking", Script().ctrl_key('k'), drag({{10, 5}, {14, 7}}), 0x97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(10);
    // Gives the black-on-black case a cell to pick its colours from: it clicks here and presses
    // Alt-P. The cell is part of doc in every case and lies outside all the frames drawn, so it
    // must come through unchanged.
    set_cell(doc, 70, 4, 'k', 0x00);
    Result r = run_on(doc, then(then(c.before, frame_mode()), c.drag));
    ASSERT_TRUE(r.script_exhausted);
    expect_picture(doc, {10, 5}, {"┌───┐", "│...│", "└───┘"}, c.attr);
    EXPECT_EQ(undoable_steps(), 1);
  }
}

// Undo and redo are checked against two snapshots, one after the first frame and one after the
// second. Each run replays both drags and then adds the Alt-Z and Alt-Y keys, so the expected
// screen depends only on how many of each follow.
TEST(FrameMode, EachFrameIsOneStepOfTheHistory) {
  WorkDir dir;
  Screen doc = pattern(11);
  Script first = then(frame_mode(), drag({{10, 5}, {30, 9}, {5, 20}, {20, 9}}));
  run_on(doc, first);
  Screen one = document();
  // The second restyled in the middle of its drag: still one step.
  Script second = then(first, held_drag({{40, 3}, {70, 20}})).key(alt('r')).move(60, 10).release(0);
  run_on(doc, second);
  Screen two = document();
  // These two guards make sure that doc, one and two really differ; otherwise the undo checks
  // could pass without anything being undone.
  ASSERT_NE(one, doc);
  ASSERT_NE(two, one);
  EXPECT_EQ(undoable_steps(), 2);

  run_on(doc, then(second, Script().key(alt('z'))));
  EXPECT_EQ(document(), one) << "Alt-Z takes the second frame back whole";
  run_on(doc, then(second, Script().key(alt('z')).key(alt('z'))));
  EXPECT_EQ(document(), doc);
  run_on(doc, then(second, Script().key(alt('z')).key(alt('z')).key(alt('y'))));
  EXPECT_EQ(document(), one);
  run_on(doc, then(second, Script().key(alt('z')).key(alt('z')).key(alt('y')).key(alt('y'))));
  EXPECT_EQ(document(), two);
  // The second drag stepped the style to double. Two undos and two redos later it must still be
  // double, because the history brings back cells and not the mode's settings.
  EXPECT_EQ(modes_state.frame_style, FrameStyle::Double) << "undo leaves the style as it is";
}

// Each way in is run twice: once stopping right after Alt-R to look at the cursor, the pointer and
// the untouched document, and once more with a drag to prove that frames are really drawn. None of
// the scripts steps the style, so the frame is single in every case.
TEST(FrameMode, EnteredFromTextEditingAndFromEveryMouseMode) {
  struct Case {
    const char* what;
    Script before;
  } cases[] = {
      {"text editing", Script().click(60, 20)},
      {"box mode", Script().ctrl_key('b')},
      {"drawing mode", Script().ctrl_key('d')},
      {"line mode", Script().key(alt('n'))},
      {"fill mode", Script().key(alt('f'))},
      {"block mode", Script().key(alt('b'))},
      {"text editing after frame mode", Script().key(alt('r')).ctrl_key('t')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(12);
    Script s = then(c.before, Script().key(alt('r')));
    run_on(doc, s);
    EXPECT_FALSE(pc::video.cursor_visible) << "the text cursor goes off";
    EXPECT_EQ(pointer_visible, 1);
    EXPECT_EQ(differences(document(), doc), std::vector<Place>{});
    Result r = run_on(doc, then(s, drag({{40, 12}, {43, 14}})));
    ASSERT_TRUE(r.script_exhausted);
    expect_picture(doc, {40, 12}, {"┌──┐", "│..│", "└──┘"});
  }
}

TEST(FrameMode, CtrlTGoesBackToTextEditing) {
  WorkDir dir;
  Screen doc = pattern(13);
  Result r = run_on(doc, frame_mode().ctrl_key('t').click(40, 12).text("ok"));
  ASSERT_TRUE(r.script_exhausted);
  EXPECT_TRUE(pc::video.cursor_visible);
  EXPECT_EQ(text_at(40, 12, 2), "ok") << "the click moved the cursor and drew nothing";
  // The extra parentheses keep the commas inside the braces from being read as separators between
  // the macro's arguments. Just the two typed cells may differ, so the click after Ctrl-T left no
  // one-cell frame behind.
  EXPECT_EQ(differences(document(), doc), (std::vector<Place>{{40, 12}, {41, 12}}));
}
