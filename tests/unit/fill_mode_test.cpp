// Fill mode on the scripted host: a click floods the 4-connected region of
// cells alike in character and attribute with the brush in the paint
// attribute, and nothing beyond it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "screen/undo_history.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// What a region is made of: no cell of pattern() is 'o' in attribute 7,
// and no two neighbours of it are alike, so each of its cells is a region
// of its own.
constexpr uint8_t kRegionCh = 'o', kRegionAttr = 0x07;
constexpr uint8_t kStartPaint = 0x17;  // grey on blue, as at start-up
constexpr uint8_t kLightShade = 0xB1, kDarkShade = 0xB2;

// Joins scripts in order by appending their groups, so a part begins only after the groups of the
// one before it. An empty list gives an empty script.
Script seq(const std::vector<Script>& parts) {
  Script s;
  for (const Script& part : parts) s.groups.insert(s.groups.end(), part.groups.begin(), part.groups.end());
  return s;
}

// The character map's cell for a glyph: 32 to a row from (24, 8).
Script choose(int code) { return Script().key(kF4).click(24 + code % 32, 8 + code / 32); }

// A screen of 2000 cells, two bytes to a cell: the character at the even offset, its attribute at
// the odd one after it. Cell 3, for instance, takes bytes 6 and 7.
Screen uniform(uint8_t ch, uint8_t attr) {
  Screen s(4000);
  for (int i = 0; i < 2000; ++i) {
    s[i * 2] = ch;
    s[i * 2 + 1] = attr;
  }
  return s;
}

void mark(Screen& s, int col, int row) { set_cell(s, col, row, kRegionCh, kRegionAttr); }
// Both corners are included, so (10, 5) to (20, 12) marks 11 by 8, or 88 cells. The first corner
// must be the top-left one; a reversed range marks nothing.
void mark_rect(Screen& s, int c1, int r1, int c2, int r2) {
  for (int row = r1; row <= r2; ++row) {
    for (int col = c1; col <= c2; ++col) mark(s, col, row);
  }
}

// The cells of doc that must be painted, as places.
using Cells = std::vector<Place>;
// Lists the places the predicate accepts, row by row. The check on the way catches a case whose
// predicate and drawing disagree: a place claimed as filled must already hold the region's
// character in doc.
Cells region_of(const Screen& doc, const std::function<bool(int col, int row)>& in) {
  Cells out;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (in(col, row)) {
        EXPECT_EQ(ch_of(doc, col, row), kRegionCh) << "the case's own region at " << Place{col, row};
        out.push_back({col, row});
      }
    }
  }
  return out;
}

// Takes the screen by value, so the caller's doc stays as it was and can serve for the next
// comparison or run.
Screen painted(Screen s, const Cells& cells, uint8_t ch, uint8_t attr) {
  for (Place p : cells) set_cell(s, p.col, p.row, ch, attr);
  return s;
}

}  // namespace

TEST(FillMode, FillsTheRegionAndNothingBeyondIt) {
  struct Case {
    const char* what;
    std::function<void(Screen&)> draw;  // the marked cells, over pattern(1)
    Place click;
    std::function<bool(int, int)> filled;
  } cases[] = {
      {"a ring round a hole, and a marked island inside the hole that it must not reach",
       [](Screen& s) {
         mark_rect(s, 10, 5, 20, 12);
         Screen p = pattern(1);
         // The pattern's own cells go back into columns 13 to 16 of rows 7 to 9, which leaves a
         // ring of 88 - 12 = 76 cells.
         for (int row = 7; row <= 9; ++row) {
           for (int col = 13; col <= 16; ++col) set_cell(s, col, row, ch_of(p, col, row), attr_of(p, col, row));
         }
         // The island has a pattern cell on every side, so a fill from the ring can reach it only
         // by jumping the hole.
         mark(s, 14, 8);
         mark(s, 15, 8);
       },
       {12, 10},  // under the pointer as it is read
       [](int col, int row) {
         bool in_rect = col >= 10 && col <= 20 && row >= 5 && row <= 12;
         bool in_hole = col >= 13 && col <= 16 && row >= 7 && row <= 9;
         return in_rect && !in_hole;
       }},
      {"a diagonal line: only the clicked cell",
       [](Screen& s) {
         // Cells run from (30, 5) to (35, 10), touching only at corners. The click at (32, 7) is
         // the third, with a like cell diagonally before and after it.
         for (int i = 0; i < 6; ++i) mark(s, 30 + i, 5 + i);
       },
       {32, 7}, [](int col, int row) { return col == 32 && row == 7; }},
      {"a cell whose four diagonal neighbours are alike",
       [](Screen& s) {
         for (Place p : {Place{40, 12}, Place{39, 11}, Place{41, 11}, Place{39, 13}, Place{41, 13}}) mark(s, p.col, p.row);
       },
       {40, 12}, [](int col, int row) { return col == 40 && row == 12; }},
      {"a ring along all four edges of the screen",
       [](Screen& s) {
         mark_rect(s, 1, 1, 80, 1);
         mark_rect(s, 1, 25, 80, 25);
         mark_rect(s, 1, 1, 1, 25);
         mark_rect(s, 80, 1, 80, 25);
       },
       {40, 25}, [](int col, int row) { return row == 1 || row == 25 || col == 1 || col == 80; }},
      {"column 80 does not run on into column 1 of the next row",
       [](Screen& s) {
         // Cells stored row after row put (80, 5) right beside (1, 6). Both columns are marked so
         // that a step to the next cell without an edge check would show up in column 1.
         mark_rect(s, 80, 1, 80, 25);
         mark_rect(s, 1, 1, 1, 25);
       },
       {80, 5}, [](int col, int) { return col == 80; }},
      {"column 1 does not run back into column 80 of the row above",
       [](Screen& s) {
         mark_rect(s, 80, 1, 80, 25);
         mark_rect(s, 1, 1, 1, 25);
       },
       {1, 20}, [](int col, int) { return col == 1; }},
      {"row 25 does not run on into row 1",
       [](Screen& s) {
         mark_rect(s, 1, 25, 80, 25);
         mark_rect(s, 1, 1, 80, 1);
       },
       {50, 25}, [](int, int row) { return row == 25; }},
      {"the same character in another attribute, the same attribute under another character: not joined",
       [](Screen& s) {
         mark_rect(s, 10, 20, 14, 20);
         // Each odd cell is a bridge to a marked one behind it: (15, 20) leads to (16, 20), (12,
         // 21) to (12, 22) and (9, 20) to (8, 20). A fill comparing the character or the attribute
         // alone would cross at least one of them.
         set_cell(s, 15, 20, kRegionCh, 0x70);
         mark(s, 16, 20);
         set_cell(s, 12, 21, 'p', kRegionAttr);
         mark(s, 12, 22);
         set_cell(s, 9, 20, kRegionCh, kRegionAttr | 0x08);
         mark(s, 8, 20);
       },
       {10, 20}, [](int col, int row) { return row == 20 && col >= 10 && col <= 14; }},
      {"one cell", [](Screen& s) { mark(s, 66, 18); }, {66, 18}, [](int col, int row) { return col == 66 && row == 18; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(1);
    c.draw(doc);
    Cells cells = region_of(doc, c.filled);
    run_on(doc, Script().key(alt('f')).click(c.click.col, c.click.row));
    // The whole screen is compared, so a cell missed inside the region and one painted outside it
    // both fail.
    EXPECT_EQ(differences(document(), painted(doc, cells, ' ', kStartPaint)), std::vector<Place>{});
    EXPECT_EQ(undoable_steps(), 1);
  }
}

TEST(FillMode, AUniformScreenFillsWhole) {
  for (Place click : {Place{1, 1}, Place{80, 25}, Place{80, 1}, Place{1, 25}, Place{40, 12}}) {
    SCOPED_TRACE(testing::Message() << "click at " << click);
    WorkDir dir;
    Screen doc = uniform(' ', 0x07);
    // The map opens after fill mode is entered. For 0xB1, which is 177, choose clicks column 24 +
    // 17 and row 8 + 5, that is (41, 13); the last click is the fill.
    run_on(doc, seq({Script().key(alt('f')), choose(kLightShade), Script().click(click.col, click.row)}));
    EXPECT_EQ(differences(document(), uniform(kLightShade, kStartPaint)), std::vector<Place>{});
    EXPECT_EQ(undoable_steps(), 1);
  }
}

TEST(FillMode, AClickOnTheBrushInThePaintAttributeChangesNothing) {
  struct Case {
    const char* what;
    uint8_t ch, attr;
    bool fills;
  } cases[] = {
      {"the blank brush in the paint attribute", ' ', kStartPaint, false},
      {"the blank in another attribute", ' ', 0x71, true},
      {"another character in the paint attribute", 'x', kStartPaint, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = uniform(c.ch, c.attr);
    // Where the first click fills, it turns the whole screen into the brush in the paint
    // attribute, so the second meets the no-change case.
    run_on(doc, Script().key(alt('f')).click(30, 10).click(60, 20));
    EXPECT_EQ(differences(document(), c.fills ? uniform(' ', kStartPaint) : doc), std::vector<Place>{});
    // The second click lands on what the first painted, or on what was
    // the brush already.
    EXPECT_EQ(undoable_steps(), c.fills ? 1 : 0);
  }
}

TEST(FillMode, PaintsTheBrushInThePaintAttributeStraight) {
  // (1, 25) in attribute 0: Alt-P on it in text editing makes the paint
  // attribute black on black.
  Script paint_black = Script().click(1, 25).key(alt('p'));
  struct Case {
    const char* what;
    Script script;
    uint8_t ch, attr;
  } cases[] = {
      {"the blank at start-up", Script().key(alt('f')), ' ', kStartPaint},
      {"a glyph from the map", seq({Script().key(alt('f')), choose(kDarkShade)}), kDarkShade, kStartPaint},
      {"black on black is written, not shaded", seq({paint_black, Script().key(alt('f')), choose(kDarkShade)}),
       kDarkShade, 0x00},
      {"the blank in black on black", seq({paint_black, Script().key(alt('f'))}), ' ', 0x00},
      {"blinking", seq({Script().key(alt('f')).ctrl_key('k'), choose(kDarkShade)}), kDarkShade, 0x97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    Screen doc = pattern(2);
    // The cell whose attribute paint_black picks up. It lies outside the marked rectangle and is
    // present in every case, so it must also come through unpainted.
    set_cell(doc, 1, 25, 'K', 0x00);
    mark_rect(doc, 30, 10, 34, 12);
    Cells cells = region_of(doc, [](int col, int row) { return col >= 30 && col <= 34 && row >= 10 && row <= 12; });
    run_on(doc, seq({c.script, Script().click(32, 11)}));
    // The blinking case expects 0x97, which is the start-up 0x17 with the high bit 0x80 set.
    EXPECT_EQ(differences(document(), painted(doc, cells, c.ch, c.attr)), std::vector<Place>{});
  }
}

TEST(FillMode, EachFillIsOneStep) {
  WorkDir dir;
  Screen doc = pattern(3);
  mark_rect(doc, 5, 5, 9, 9);
  mark_rect(doc, 50, 15, 70, 20);
  Cells first = region_of(doc, [](int col, int row) { return col >= 5 && col <= 9 && row >= 5 && row <= 9; });
  Cells second = region_of(doc, [](int col, int row) { return col >= 50 && col <= 70 && row >= 15 && row <= 20; });
  Script fills = Script().key(alt('f')).click(7, 7).click(60, 18);
  run_on(doc, fills);
  EXPECT_EQ(differences(document(), painted(painted(doc, first, ' ', kStartPaint), second, ' ', kStartPaint)),
            std::vector<Place>{});
  EXPECT_EQ(undoable_steps(), 2);

  // Each run starts from doc again and replays both fills before the undo keys.
  run_on(doc, then(fills, Script().key(alt('z'))));
  EXPECT_EQ(differences(document(), painted(doc, first, ' ', kStartPaint)), std::vector<Place>{});
  run_on(doc, then(fills, Script().key(alt('z')).key(alt('z'))));
  EXPECT_EQ(differences(document(), doc), std::vector<Place>{});
  // Two undos and one redo: the redo must bring back the earlier fill, not the later.
  run_on(doc, then(fills, Script().key(alt('z')).key(alt('z')).key(alt('y'))));
  EXPECT_EQ(differences(document(), painted(doc, first, ' ', kStartPaint)), std::vector<Place>{});
}
