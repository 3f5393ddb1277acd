// Block mode on the scripted host: a drag selects and lifts a copy, which
// floats at the pointer until a click stamps it; H and V mirror it, Delete
// blanks where it came from, Insert floats it again. The floating copy is
// no part of the document: no save, copy, undo, window or hang-up copy
// ever holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "screen/undo_history.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// Plays block-mode scripts over a pattern document and compares the resulting screen cell by cell
// with one that with_copy and blanked build. A run_on call plays its script from a fresh start, so
// tests lengthen a script with then and run it again to look at a later moment. document() shows a
// floating copy too, hence the move away and the Esc before a check on stamps alone.
// undoable_steps() tells a real edit from something merely shown on the screen.
constexpr uint8_t kStartPaint = 0x17;  // grey on blue, as at start-up
// Exactly 24 characters, to match columns 26 to 49 of row 12 as row_text reads them; the four
// leading blanks are part of the comparison.
const std::string kQuitQuestion = "    Do you want to quit?";

// Cells counted from 1, with both corners inside: 10 to 14 is five columns. The loops below need
// left no greater than right and top no greater than bottom; with swapped corners they would touch
// no cell.
struct Rect {
  int left, top, right, bottom;
};
// The block most tests lift: five by three, every cell of it different.
constexpr Rect kSource{10, 5, 14, 7};

// Joins whole scripts by appending their groups in order, so a press and a move bound together in
// one part stay together.
Script seq(const std::vector<Script>& parts) {
  Script s;
  for (const Script& part : parts) s.groups.insert(s.groups.end(), part.groups.begin(), part.groups.end());
  return s;
}

// Block mode, and a drag from `from` to `to`; the copy then floats at `to`.
Script lift(Place from, Place to) { return seq({Script().key(alt('b')), drag({from, to})}); }
Script lift_source() { return lift({kSource.left, kSource.top}, {kSource.right, kSource.bottom}); }

// base with the cells of `from` inside r written with their top-left at
// `at`, as far as the screen reaches: nothing runs on into the next row.
Screen with_copy(Screen base, const Screen& from, const Rect& r, Place at) {
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      // With the block at (78, 10), source column 12 maps to 78 + 12 - 10 = 80 and is written;
      // column 13 maps to 81 and is skipped. Reading from a separate screen means an overlap of
      // source and target cannot alter what is copied.
      int to_col = at.col + col - r.left, to_row = at.row + row - r.top;
      if (to_col > 80 || to_row > 25) continue;
      set_cell(base, to_col, to_row, ch_of(from, col, row), attr_of(from, col, row));
    }
  }
  return base;
}
Screen with_copy(const Screen& doc, Place at) { return with_copy(doc, doc, kSource, at); }

Screen blanked(Screen s, const Rect& r, uint8_t attr) {
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) set_cell(s, col, row, ' ', attr);
  }
  return s;
}

const std::vector<Place> kNone{};

}  // namespace

TEST(BlockMode, ADragSelectsInAnyDirection) {
  // The path's first and last cells settle the block, in whichever order the corners come; each
  // path here spans (10, 5)-(14, 7). The last path grows past the corner and back to show that
  // cells crossed on the way do not count.
  struct Case {
    const char* what;
    std::vector<Place> path;
  } cases[] = {
      {"down and right", {{10, 5}, {14, 7}}},
      {"up and left", {{14, 7}, {10, 5}}},
      {"down and left", {{14, 5}, {10, 7}}},
      {"up and right", {{10, 7}, {14, 5}}},
      {"out past the corner and back", {{10, 5}, {30, 20}, {3, 2}, {14, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(1);
    run_on(doc, seq({Script().key(alt('b')), drag(c.path), Script().move(40, 15).click(40, 15).move(60, 20).key(kEsc)}));
    EXPECT_EQ(differences(document(), with_copy(doc, {40, 15})), kNone);
    EXPECT_EQ(undoable_steps(), 1);
  }
}

TEST(BlockMode, TheSelectionShowsInvertedWhileItIsDragged) {
  WorkDir dir;
  Screen doc = pattern(2);
  // No release follows, so the script stops with the selection still shown. It first stretches to
  // (30, 20) and then shrinks to (14, 7), which must make the cells in between plain again.
  Script mid_drag = Script().key(alt('b')).together().move(10, 5).press(0).apart().move(30, 20).move(14, 7);
  Result r = run_on(doc, mid_drag);
  ASSERT_TRUE(r.script_exhausted);
  Screen now = document();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      SCOPED_TRACE(testing::Message() << "(" << col << ", " << row << ")");
      ASSERT_EQ(ch_of(now, col, row), ch_of(doc, col, row));
      bool inside = col >= 10 && col <= 14 && row >= 5 && row <= 7;
      if (inside) {
        // Inverting flips the three foreground and three background colour bits: 0x17 becomes
        // 0x60. The mask leaves the bits 0x08 and 0x80 out of the check, so this test does not
        // settle what happens to them.
        ASSERT_EQ(attr_of(now, col, row) & 0x77, (attr_of(doc, col, row) & 0x77) ^ 0x77);
      } else {
        ASSERT_EQ(attr_of(now, col, row), attr_of(doc, col, row)) << "the larger selection before is put back";
      }
    }
  }
  EXPECT_EQ(undoable_steps(), 0);
}

TEST(BlockMode, AHangUpMidSelectionCopiesThePlainDocument) {
  WorkDir dir;
  Screen doc = pattern(3);
  // The typed x makes the document differ from doc.bin on disk, so the copy written at the hang-up
  // cannot pass by merely repeating the file.
  Script edit = Script().click(5, 6).text("x").move(40, 20);
  run_on(doc, edit);
  Screen edited = document();
  ASSERT_NE(edited, doc);
  Script s = then(edit, Script().key(alt('b')).together().move(10, 5).press(0).apart().move(20, 12));
  Result r = run_on(doc, then(s, Script().hang_up(143)));
  EXPECT_EQ(r.status, 143);
  EXPECT_EQ(differences(read_file("doc.bin.save"), edited), kNone);
}

TEST(BlockMode, TheCopyFloatsWithItsTopLeftAtThePointerAndFollowsIt) {
  WorkDir dir;
  Screen doc = pattern(4);
  run_on(doc, lift_source());
  EXPECT_EQ(differences(document(), with_copy(doc, {14, 7})), kNone) << "at the release's cell";
  run_on(doc, then(lift_source(), Script().move(40, 15)));
  EXPECT_EQ(differences(document(), with_copy(doc, {40, 15})), kNone);
  // Moving from (40, 15) to (41, 16) must put the old cells back as well as draw the new ones:
  // otherwise row 15 and column 40 of the first copy would be left behind.
  run_on(doc, then(lift_source(), Script().move(40, 15).move(41, 16)));
  EXPECT_EQ(differences(document(), with_copy(doc, {41, 16})), kNone) << "one cell on, overlapping where it was";
  EXPECT_EQ(undoable_steps(), 0) << "floating changes nothing";
}

// A press on the floating copy keeps it shown where the click will stamp
// it, even when the press comes with a move to a new cell.
TEST(BlockMode, WhileTheButtonIsDownTheCopyStaysShown) {
  WorkDir dir;
  Screen doc = pattern(9);
  Script held;
  held.move(40, 15).together().move(40, 15).press(0).apart();
  run_on(doc, then(lift_source(), held));
  EXPECT_EQ(differences(document(), with_copy(doc, {40, 15})), kNone);
  // The press arrives in the same pass as the move to (50, 18), so the copy has to be redrawn
  // there with the button already down, and nothing may stay at (40, 15).
  Script moved_and_held;
  moved_and_held.move(40, 15).together().move(50, 18).press(0).apart();
  run_on(doc, then(lift_source(), moved_and_held));
  EXPECT_EQ(differences(document(), with_copy(doc, {50, 18})), kNone);
  EXPECT_EQ(undoable_steps(), 0) << "nothing stamped before the release";
}

TEST(BlockMode, EachClickStampsTheCopyAsOneStep) {
  WorkDir dir;
  Screen doc = pattern(5);
  // The last click goes to (42, 16) with no move before it and overlaps the first stamp, which
  // covers (40, 15)-(44, 17). The block stamped is the one lifted, not cells picked up from under
  // the pointer.
  Script stamps = then(lift_source(), Script().move(40, 15).click(40, 15).move(60, 3).click(60, 3).click(42, 16));
  Screen first = with_copy(doc, {40, 15});
  Screen second = with_copy(first, doc, kSource, {60, 3});
  Screen third = with_copy(second, doc, kSource, {42, 16});

  run_on(doc, then(stamps, Script().move(70, 22).key(kEsc)));
  EXPECT_EQ(differences(document(), third), kNone) << "each stamp the block as lifted";
  EXPECT_EQ(undoable_steps(), 3);
  run_on(doc, then(stamps, Script().move(70, 22).key(kEsc).key(alt('z'))));
  EXPECT_EQ(differences(document(), second), kNone);
  run_on(doc, then(stamps, Script().move(70, 22).key(kEsc).key(alt('z')).key(alt('z')).key(alt('z'))));
  EXPECT_EQ(differences(document(), doc), kNone);
}

TEST(BlockMode, StampsAreClippedAtTheScreensEdges) {
  struct Case {
    const char* what;
    Place at;
  } cases[] = {
      {"the right edge", {78, 10}}, {"the bottom edge", {30, 24}}, {"the bottom-right corner", {78, 24}},
      {"the last cell", {80, 25}},  {"the last column", {80, 1}},   {"the last row", {1, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(6);
    // How much fits: three columns of five at column 78, two rows of three at row 24, a single
    // cell at (80, 25). The float is checked before the click because drawing and stamping must
    // clip alike.
    Script floating = then(lift_source(), Script().move(c.at.col, c.at.row));
    run_on(doc, floating);
    EXPECT_EQ(differences(document(), with_copy(doc, c.at)), kNone) << "floating";
    run_on(doc, then(floating, Script().click(c.at.col, c.at.row).move(40, 12).key(kEsc)));
    EXPECT_EQ(differences(document(), with_copy(doc, c.at)), kNone) << "stamped";
    EXPECT_EQ(undoable_steps(), 1);
  }
}

TEST(BlockMode, HAndVMirrorTheCopyWithItsGlyphs) {
  // Four by three at (1, 1), no two cells alike, line glyphs among them.
  const uint8_t picture[3][4] = {
      {0xDA, 'A', 0xC2, 0xBB},  // ┌ A ┬ ╗
      {0xC3, '/', '1', 0xB6},   // ├ / 1 ╢
      {0xD4, '(', 0xDF, 0xBD},  // ╘ ( ▀ ╜
  };
  // A mirror reverses the order of the cells and also swaps a glyph for its mirror image: H turns
  // the top row's closing 0xBB into an opening 0xC9. A letter such as A has no counterpart and
  // stays. Small and capital keys do the same, and a mirror done twice gives the block back
  // exactly.
  struct Case {
    const char* keys;
    uint8_t glyphs[3][4];
    bool across, down;  // which way each cell's colours moved
  } cases[] = {
      {"H", {{0xC9, 0xC2, 'A', 0xBF}, {0xC7, '1', '\\', 0xB4}, {0xD3, 0xDF, ')', 0xBE}}, true, false},
      {"h", {{0xC9, 0xC2, 'A', 0xBF}, {0xC7, '1', '\\', 0xB4}, {0xD3, 0xDF, ')', 0xBE}}, true, false},
      {"V", {{0xD5, '(', 0xDC, 0xB7}, {0xC3, '\\', '1', 0xB6}, {0xC0, 'A', 0xC1, 0xBC}}, false, true},
      {"v", {{0xD5, '(', 0xDC, 0xB7}, {0xC3, '\\', '1', 0xB6}, {0xC0, 'A', 0xC1, 0xBC}}, false, true},
      {"Hv", {{0xD6, 0xDC, ')', 0xB8}, {0xC7, '1', '/', 0xB4}, {0xC8, 0xC1, 'A', 0xD9}}, true, true},
      {"hH", {{0xDA, 'A', 0xC2, 0xBB}, {0xC3, '/', '1', 0xB6}, {0xD4, '(', 0xDF, 0xBD}}, false, false},
      {"VV", {{0xDA, 'A', 0xC2, 0xBB}, {0xC3, '/', '1', 0xB6}, {0xD4, '(', 0xDF, 0xBD}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WorkDir dir;
    Screen doc = pattern(7);
    for (int r = 0; r < 3; ++r) {
      // The attributes run from 0x11 to 0x1C, a different one in each cell, so the colours tell
      // where a cell came from whatever its glyph has turned into.
      for (int k = 0; k < 4; ++k) set_cell(doc, 1 + k, 1 + r, picture[r][k], static_cast<uint8_t>(0x11 + r * 4 + k));
    }
    Screen turned = doc;
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 4; ++k) {
        // For H the cell at k = 0 takes its colours from k = 3, so 0xC9 appears with 0x14. Colours
        // travel with their cell unchanged; only the glyph is swapped.
        int from_r = c.down ? 2 - r : r, from_k = c.across ? 3 - k : k;
        set_cell(turned, 1 + k, 1 + r, c.glyphs[r][k], static_cast<uint8_t>(0x11 + from_r * 4 + from_k));
      }
    }
    const Rect block{1, 1, 4, 3};
    Script s = seq({lift({1, 1}, {4, 3}), Script().move(40, 10).text(c.keys)});
    run_on(doc, s);
    EXPECT_EQ(differences(document(), with_copy(doc, turned, block, {40, 10})), kNone) << "floating";
    run_on(doc, then(s, Script().click(40, 10).move(60, 20).key(kEsc)));
    EXPECT_EQ(differences(document(), with_copy(doc, turned, block, {40, 10})), kNone) << "stamped";
    EXPECT_EQ(undoable_steps(), 1) << "mirroring is no step";
  }
}

TEST(BlockMode, DeleteBlanksTheSourceInThePaintAttribute) {
  // (1, 25) in attribute 0: Alt-P on it in text editing makes the paint
  // attribute black on black.
  Script paint_black = Script().click(1, 25).key(alt('p'));
  struct Case {
    const char* what;
    Script before;
    // Attribute 0 is written as it is here, blanks and all, whereas box mode treats black on black
    // as a shade that keeps the characters.
    uint8_t attr;
  } cases[] = {{"the start-up colours", Script(), kStartPaint}, {"black on black, written straight", paint_black, 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(8);
    set_cell(doc, 1, 25, 'K', 0x00);
    // The copied cells come from doc as it was before the Delete: the block was lifted first, so
    // blanking its source leaves the floating copy whole.
    Screen moved = with_copy(blanked(doc, kSource, c.attr), doc, kSource, {40, 15});
    Script s = seq({c.before, lift_source(), Script().key(kDelete)});
    run_on(doc, s);
    EXPECT_EQ(differences(document(), with_copy(blanked(doc, kSource, c.attr), doc, kSource, {14, 7})), kNone)
        << "the copy still floats over the blanks";
    EXPECT_EQ(undoable_steps(), 1);

    Script move = then(s, Script().move(40, 15).click(40, 15).move(70, 22).key(kEsc));
    run_on(doc, move);
    EXPECT_EQ(differences(document(), moved), kNone);
    EXPECT_EQ(undoable_steps(), 2) << "the Delete and the stamp";
    run_on(doc, then(move, Script().key(alt('z'))));
    EXPECT_EQ(differences(document(), blanked(doc, kSource, c.attr)), kNone);
    run_on(doc, then(move, Script().key(alt('z')).key(alt('z'))));
    EXPECT_EQ(differences(document(), doc), kNone);
  }
}

TEST(BlockMode, DeleteWithNothingFloatingOrTwiceMakesNoFurtherStep) {
  WorkDir dir;
  Screen doc = pattern(9);
  run_on(doc, Script().key(alt('b')).move(40, 15).key(kDelete));
  EXPECT_EQ(differences(document(), doc), kNone) << "nothing lifted";
  EXPECT_EQ(undoable_steps(), 0);
  run_on(doc, then(lift_source(), Script().key(kDelete).key(kDelete).move(40, 15).key(kEsc)));
  EXPECT_EQ(differences(document(), blanked(doc, kSource, kStartPaint)), kNone);
  EXPECT_EQ(undoable_steps(), 1);
  // Esc drops the float though the block stays lifted, and Delete acts just while a copy floats,
  // so the source is untouched.
  run_on(doc, then(lift_source(), Script().key(kEsc).key(kDelete)));
  EXPECT_EQ(differences(document(), doc), kNone) << "the float dropped";
  EXPECT_EQ(undoable_steps(), 0);
}

TEST(BlockMode, EscDropsTheFloatAndAsksNothing) {
  WorkDir dir;
  Screen doc = pattern(10);
  Result r = run_on(doc, then(lift_source(), Script().move(40, 15).key(kEsc)));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(differences(document(), doc), kNone);
  EXPECT_NE(row_text(12, 26, 49), kQuitQuestion);
  // The Esc was used up by dropping the float; a key left waiting could still bring up the
  // question on a later pass.
  EXPECT_FALSE(pc::key_available());

  // With nothing floating, Esc asks; answered no, block mode goes on.
  r = run_on(doc, then(lift_source(), Script().move(40, 15).key(kEsc).key(kEsc)));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(row_text(12, 26, 49), kQuitQuestion);
  // Two Escs and the answer n lose neither the mode nor the lifted block, which Insert then floats
  // at the pointer.
  run_on(doc, then(lift_source(), Script().key(kEsc).key(kEsc).text("n").move(40, 15).key(kInsert)));
  EXPECT_EQ(differences(document(), with_copy(doc, {40, 15})), kNone);
  run_on(doc, Script().key(alt('b')).key(kEsc));
  EXPECT_EQ(row_text(12, 26, 49), kQuitQuestion) << "nothing ever lifted";
}

TEST(BlockMode, InsertFloatsTheLiftedBlockAgain) {
  WorkDir dir;
  Screen doc = pattern(11);
  // The block comes back at the pointer's present cell, (50, 18), not at (40, 15) where it was
  // dropped.
  Script again = then(lift_source(), Script().move(40, 15).key(kEsc).move(50, 18).key(kInsert));
  run_on(doc, again);
  EXPECT_EQ(differences(document(), with_copy(doc, {50, 18})), kNone);
  run_on(doc, then(again, Script().move(60, 3).click(60, 3).move(70, 22).key(kEsc)));
  EXPECT_EQ(differences(document(), with_copy(doc, {60, 3})), kNone) << "and stamps";
  EXPECT_EQ(undoable_steps(), 1);
  run_on(doc, then(lift_source(), Script().move(60, 3).click(60, 3).key(kEsc).key(kInsert).move(20, 20)));
  EXPECT_EQ(differences(document(), with_copy(with_copy(doc, {60, 3}), doc, kSource, {20, 20})), kNone)
      << "after a stamp too";
}

TEST(BlockMode, InsertWithNothingLiftedDoesNothing) {
  WorkDir dir;
  Screen doc = pattern(12);
  // A click in block mode selects nothing: there is nothing to float.
  run_on(doc, Script().key(alt('b')).move(40, 15).key(kInsert).click(40, 15).key(kInsert).text("hv").click(30, 5));
  EXPECT_EQ(differences(document(), doc), kNone);
  EXPECT_EQ(undoable_steps(), 0);
}

TEST(BlockMode, LeavingTheModeDropsTheFloatAndInsertBringsItBack) {
  struct Case {
    const char* what;
    Script leave;
  } cases[] = {
      {"Ctrl-T", Script().ctrl_key('t')},   {"Ctrl-B", Script().ctrl_key('b')}, {"Ctrl-D", Script().ctrl_key('d')},
      {"Alt-N", Script().key(alt('n'))},     {"Alt-R", Script().key(alt('r'))},  {"Alt-F", Script().key(alt('f'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(13);
    // No Esc is sent: the change of mode itself must take the copy off the screen while keeping
    // the block for a later Insert.
    Script left = seq({lift_source(), Script().move(40, 15), c.leave});
    run_on(doc, left);
    EXPECT_EQ(differences(document(), doc), kNone) << "dropped on leaving";
    Script back = then(left, Script().key(alt('b')).move(50, 18));
    run_on(doc, back);
    EXPECT_EQ(differences(document(), doc), kNone) << "not floating on coming back";
    run_on(doc, then(back, Script().key(kInsert)));
    EXPECT_EQ(differences(document(), with_copy(doc, {50, 18})), kNone) << "Insert floats it again";
    EXPECT_EQ(undoable_steps(), 0);
  }
}

TEST(BlockMode, ANewDragWhileFloatingSelectsAnewFromTheDocument) {
  WorkDir dir;
  Screen doc = pattern(14);
  // The copy floats over (5, 2)-(9, 3); the new drag starts on it.
  Script s = seq({lift({1, 1}, {5, 2}), drag({{6, 2}, {8, 3}}), Script().move(40, 15).click(40, 15)});
  run_on(doc, then(s, Script().move(70, 22).key(kEsc)));
  // The first copy hid these cells when the drag began, so taking them from doc shows that the new
  // block holds the document's own cells, not the floating ones.
  EXPECT_EQ(differences(document(), with_copy(doc, doc, {6, 2, 8, 3}, {40, 15})), kNone);
  EXPECT_EQ(undoable_steps(), 1) << "the press that began the drag stamped nothing";
}

// While a copy floats, a save, the clipboard, undo and redo, the help window
// and the hang-up copy all see the document without it; after each the
// copy floats again at the pointer.
TEST(BlockMode, FloatingIsNeverSavedCopiedOrUndone) {
  Screen doc = pattern(15);
  Script floating = then(lift_source(), Script().move(40, 15));

  {
    SCOPED_TRACE("F2");
    WorkDir dir;
    run_on(doc, then(floating, Script().key(kF2).key(kEnter)));
    EXPECT_EQ(differences(read_file("doc.bin"), doc), kNone);
    EXPECT_EQ(differences(document(), with_copy(doc, {40, 15})), kNone) << "floating again after";
  }
  {
    SCOPED_TRACE("Alt-C, then Alt-V elsewhere");
    WorkDir dir;
    // Alt-V pastes the copied document and the copy floats at (60, 3) over it. Had Alt-C taken the
    // float too, a second block would show at (40, 15).
    run_on(doc, then(floating, Script().key(alt('c')).move(60, 3).key(alt('v'))));
    EXPECT_EQ(differences(document(), with_copy(doc, {60, 3})), kNone);
    Script pasted_after = then(floating, Script().key(alt('c')).key(kEsc).ctrl_key('t').key(alt('v')));
    run_on(doc, pasted_after);
    EXPECT_EQ(differences(document(), doc), kNone) << "pasted in text editing";
  }
  {
    SCOPED_TRACE("Alt-Z and Alt-Y");
    WorkDir dir;
    // Stamped at (30, 10), then floating one cell on, over the stamp.
    Script stamped = then(lift_source(), Script().move(30, 10).click(30, 10).move(31, 11));
    Screen stamp = with_copy(doc, {30, 10});
    run_on(doc, then(stamped, Script().key(alt('z'))));
    EXPECT_EQ(differences(document(), with_copy(doc, {31, 11})), kNone);
    // The float overlaps the undone stamp, so what Esc puts back must be the cells as they are
    // after the undo; those saved when the copy was first drawn there would bring bits of the
    // stamp back.
    run_on(doc, then(stamped, Script().key(alt('z')).key(kEsc)));
    EXPECT_EQ(differences(document(), doc), kNone);
    run_on(doc, then(stamped, Script().key(alt('z')).key(alt('y'))));
    EXPECT_EQ(differences(document(), with_copy(stamp, doc, kSource, {31, 11})), kNone);
    run_on(doc, then(stamped, Script().key(alt('z')).key(alt('y')).key(kEsc)));
    EXPECT_EQ(differences(document(), stamp), kNone);
  }
  {
    SCOPED_TRACE("the help window");
    WorkDir dir;
    Script stamped = then(lift_source(), Script().move(30, 10).click(30, 10).move(70, 22));
    Screen stamp = with_copy(doc, {30, 10});
    Result open = run_on(doc, then(stamped, Script().key(kF1)));
    ASSERT_TRUE(open.script_exhausted);
    // The copy floated clear of the window, at (70, 22)-(74, 24).
    Screen now = document();
    for (int row = 22; row <= 24; ++row) {
      for (int col = 70; col <= 74; ++col) {
        EXPECT_EQ(ch_of(now, col, row), ch_of(stamp, col, row)) << "open, at " << Place{col, row};
        EXPECT_EQ(attr_of(now, col, row), attr_of(stamp, col, row)) << "open, at " << Place{col, row};
      }
    }
    run_on(doc, then(stamped, Script().key(kF1).key(kEnter)));
    EXPECT_EQ(differences(document(), with_copy(stamp, doc, kSource, {70, 22})), kNone) << "closed";
    // The document copy written here must hold neither the window nor the float, only the stamp
    // made before it opened.
    Result r = run_on(doc, then(stamped, Script().key(kF1).hang_up(143)));
    EXPECT_EQ(r.status, 143);
    EXPECT_EQ(differences(read_file("doc.bin.save"), stamp), kNone) << "hung up while it is open";
  }
  {
    SCOPED_TRACE("a hang-up");
    WorkDir dir;
    Script stamped = then(lift_source(), Script().move(30, 10).click(30, 10).move(40, 15));
    Result r = run_on(doc, then(stamped, Script().hang_up(143)));
    EXPECT_EQ(r.status, 143);
    EXPECT_EQ(differences(read_file("doc.bin.save"), with_copy(doc, {30, 10})), kNone);
  }
}
