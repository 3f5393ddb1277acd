// Mirror drawing on the scripted host: Alt-M steps off, left-right,
// top-bottom, both; what a mouse mode writes is written again at its
// images, each glyph turned, the original winning where they meet.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "modes/half_block_mode.h"
#include "modes/mirror_glyphs.h"
#include "tests/support/test_screens.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

constexpr uint16_t kAltM = 0x3200, kAltD = 0x2000, kAltEquals = 0x8300, kAlt1 = 0x7800, kAltPeriod = 0x3400;
constexpr uint16_t kDelete = 0x5300, kEsc = 0x011B;
constexpr uint8_t kCorner = 0xDA;  // ┌, which every mirror turns

Script seq(const std::vector<Script>& parts) {
  Script s;
  for (const Script& part : parts) s = then(s, part);
  return s;
}

// Alt-M pressed n times.
Script mirror(int n) {
  Script s;
  for (int i = 0; i < n; ++i) s.key(kAltM);
  return s;
}

// In a mouse mode: set 2's first glyph, ┌, as the brush.
Script corner_brush() { return Script().key(kAltEquals).key(kAlt1); }

Screen blank() { return support::blank_screen(0x07); }

// Where the images of a cell stand, and how each is turned.
struct Image {
  Place at;
  bool left_right, top_bottom;
};
std::vector<Image> images_of(Place p, int presses) {
  Place across{81 - p.col, p.row}, down{p.col, 26 - p.row};
  switch (presses % 4) {
    case 1:
      return {{across, true, false}};
    case 2:
      return {{down, false, true}};
    case 3:
      return {{across, true, false}, {down, false, true}, {{across.col, down.row}, true, true}};
    default:
      return {};
  }
}
uint8_t turn(uint8_t ch, bool lr, bool tb) {
  if (lr) ch = mirrored_left_right(ch);
  if (tb) ch = mirrored_top_bottom(ch);
  return ch;
}

// What the mirror should make of a drawing made without it: the same cells,
// and at each image the glyph turned in the same colours; the original's
// cells kept where an image falls on one.
Screen mirrored(const Screen& before, const Screen& plain, int presses) {
  Screen out = plain;
  std::vector<Place> drawn = differences(before, plain);
  std::map<int, bool> original;
  for (const Place& p : drawn) original[index_of(p.col, p.row)] = true;
  for (const Place& p : drawn) {
    for (const Image& image : images_of(p, presses)) {
      if (original.count(index_of(image.at.col, image.at.row))) continue;
      set_cell(out, image.at.col, image.at.row,
               turn(ch_of(plain, p.col, p.row), image.left_right, image.top_bottom), attr_of(plain, p.col, p.row));
    }
  }
  return out;
}

struct ModeCase {
  const char* name;
  Script draw;  // from text editing: into the mode, the brush, the drawing
  bool in_dots = false;
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class MirroredModes : public ::testing::TestWithParam<std::tuple<ModeCase, int>> {
 protected:
  WorkDir dir;
};

// Each mode's drawing, in the screen's top-left quarter so that no image
// falls on it, with each state of the mirror: the drawing without the
// mirror plus its images, and nothing else.
TEST_P(MirroredModes, WriteTheDrawingAtItsImages) {
  const auto& [c, presses] = GetParam();
  const Screen before = blank();
  run_on(before, c.draw);
  const Screen plain = document();
  ASSERT_FALSE(differences(before, plain).empty()) << "the drawing draws";
  run_on(before, seq({mirror(presses), c.draw}));
  const Screen shown = document();
  const Screen expected = mirrored(before, plain, presses);
  if (c.in_dots) {
    // Dots are painted by the dot rules: what counts is what each cell shows.
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        Dots want = dots_of(ch_of(expected, col, row), attr_of(expected, col, row));
        Dots got = dots_of(ch_of(shown, col, row), attr_of(shown, col, row));
        EXPECT_TRUE(want.upper == got.upper && want.lower == got.lower) << Place{col, row};
      }
    }
  } else {
    EXPECT_EQ(differences(expected, shown), std::vector<Place>{});
  }
  EXPECT_EQ(differences(before, shown).size(), differences(before, plain).size() * (presses == 3 ? 4 : presses ? 2 : 1));
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<ModeCase, int>>& test) {
  static const char* const kStates[] = {"Off", "LeftRight", "TopBottom", "Both"};
  return std::string(std::get<0>(test.param).name) + kStates[std::get<1>(test.param)];
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MirroredModes,
    ::testing::Combine(
        ::testing::Values(
            ModeCase{"Box", seq({Script().ctrl_key('B'), corner_brush(), drag({{3, 2}, {6, 4}, {8, 5}})})},
            ModeCase{"Stroke", seq({Script().ctrl_key('D'), corner_brush(), drag({{4, 3}, {12, 7}, {20, 7}})})},
            ModeCase{"WideStroke",
                     seq({Script().ctrl_key('D'), corner_brush(), Script().key(kAltPeriod).key(kAltPeriod),
                          drag({{4, 3}, {9, 6}})})},
            ModeCase{"Line", seq({Script().key(alt('n')), corner_brush(), drag({{5, 3}, {15, 9}})})},
            ModeCase{"FrameSingle", seq({Script().key(alt('r')), drag({{3, 2}, {12, 8}})})},
            ModeCase{"FrameDouble", seq({Script().key(alt('r')).key(alt('r')), drag({{3, 2}, {12, 8}})})},
            ModeCase{"HalfBlock", seq({Script().key(kAltD), drag({{5, 3}, {9, 6}})}), true}),
        ::testing::Values(0, 1, 2, 3)),
    case_name);

class MirrorDrawing : public ::testing::Test {
 protected:
  WorkDir dir;
};

// The issue's own examples: a click in drawing mode, each mirror; a line.
TEST_F(MirrorDrawing, PaintsTheClickedCellsImage) {
  run_on(blank(), seq({mirror(1), Script().ctrl_key('D'), corner_brush(), drag({{10, 5}})}));
  Screen s = document();
  EXPECT_EQ(differences(blank(), s), (std::vector<Place>{{10, 5}, {71, 5}}));
  EXPECT_EQ(ch_of(s, 71, 5), 0xBF) << "┌ turned left to right is ┐";

  run_on(blank(), seq({mirror(2), Script().ctrl_key('D'), corner_brush(), drag({{10, 5}})}));
  s = document();
  EXPECT_EQ(differences(blank(), s), (std::vector<Place>{{10, 5}, {10, 21}}));
  EXPECT_EQ(ch_of(s, 10, 21), 0xC0) << "┌ turned top to bottom is └";

  run_on(blank(), seq({mirror(1), Script().key(alt('n')), corner_brush(), drag({{5, 3}, {15, 3}})}));
  std::vector<Place> row3;
  for (int col = 5; col <= 15; ++col) row3.push_back({col, 3});
  for (int col = 66; col <= 76; ++col) row3.push_back({col, 3});
  EXPECT_EQ(differences(blank(), document()), row3);
}

// A line across the middle column: its image falls on it; the original's
// cells keep the original's glyph, the image shows only beside them.
TEST_F(MirrorDrawing, TheOriginalWinsWhereItsImageFallsOnIt) {
  run_on(blank(), seq({mirror(1), Script().key(alt('n')), corner_brush(), drag({{30, 3}, {60, 3}})}));
  Screen s = document();
  for (int col = 21; col <= 29; ++col) EXPECT_EQ(ch_of(s, col, 3), 0xBF) << col;
  for (int col = 30; col <= 60; ++col) EXPECT_EQ(ch_of(s, col, 3), kCorner) << col;
  EXPECT_EQ(ch_of(s, 20, 3), ' ');
  EXPECT_EQ(ch_of(s, 61, 3), ' ');
}

// While the button is held the band shows every copy; Esc puts all back.
TEST_F(MirrorDrawing, TheRubberBandShowsEveryCopyAndEscPutsThemBack) {
  const Screen doc = pattern(3);
  Script held = seq({mirror(3), Script().key(alt('r')), held_drag({{3, 2}, {10, 6}, {12, 8}})});
  run_on(doc, held);
  const Screen during = document();
  for (Place p : {Place{3, 2}, Place{78, 2}, Place{3, 24}, Place{78, 24}}) {
    EXPECT_NE(ch_of(during, p.col, p.row), ch_of(doc, p.col, p.row)) << p;
  }
  EXPECT_EQ(ch_of(during, 78, 24), 0xD9) << "┌ turned both ways is ┘";
  // The band at (10, 6) was put back before the shape to (12, 8) was drawn.
  EXPECT_EQ(ch_of(during, 71, 6), ch_of(doc, 71, 6));
  Script given_up = held;
  given_up.key(kEsc).release(0);
  run_on(doc, given_up);
  EXPECT_EQ(differences(doc, document()), std::vector<Place>{});
}

// A box shaded by a right click during its drag: every copy shades, each
// keeping its own characters.
TEST_F(MirrorDrawing, AShadedBoxShadesEveryCopy) {
  const Screen doc = pattern(5);
  Script shaded = held_drag({{3, 3}});
  shaded.together().press(1).release(1).apart().move(5, 4).release(0);
  run_on(doc, seq({mirror(1), Script().ctrl_key('B'), shaded}));
  const Screen s = document();
  for (Place p : {Place{3, 3}, Place{5, 4}, Place{76, 3}, Place{78, 4}}) {
    EXPECT_EQ(ch_of(s, p.col, p.row), ch_of(doc, p.col, p.row)) << p;
    EXPECT_EQ(attr_of(s, p.col, p.row), 7) << p;
  }
  EXPECT_EQ(differences(doc, s).size(), 12u);
}

// Two regions, one at each side: a fill at the left fills the right one's
// region too, in the turned glyph. A region that holds its own image (the
// whole blank screen) is filled once, in the original glyph.
TEST_F(MirrorDrawing, AFillFillsTheRegionAtEachImage) {
  Screen doc = blank();
  for (int row = 1; row <= 25; ++row) {
    set_cell(doc, 40, row, '|', 0x0E);
    set_cell(doc, 41, row, '|', 0x0E);
  }
  set_cell(doc, 70, 10, 'x', 0x0E);  // an island in the right region, not in the left
  run_on(doc, seq({mirror(1), Script().key(alt('f')), corner_brush(), Script().click(5, 5)}));
  Screen s = document();
  EXPECT_EQ(ch_of(s, 1, 1), kCorner);
  EXPECT_EQ(ch_of(s, 11, 10), kCorner) << "the left region has no island";
  EXPECT_EQ(ch_of(s, 80, 25), 0xBF);
  EXPECT_EQ(ch_of(s, 70, 10), 'x') << "the right region is its own, read from the document";
  EXPECT_EQ(ch_of(s, 40, 7), '|');

  run_on(blank(), seq({mirror(3), Script().key(alt('f')), corner_brush(), Script().click(5, 5)}));
  s = document();
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(s[i * 2], kCorner) << "cell " << i;
}

// The original and its images are one undo step.
TEST_F(MirrorDrawing, TheOriginalAndItsImagesAreOneUndoStep) {
  const Screen doc = pattern(2);
  run_on(doc, seq({mirror(3), Script().ctrl_key('D'), drag({{4, 4}, {9, 6}}), Script().key(alt('z'))}));
  EXPECT_EQ(differences(doc, document()), std::vector<Place>{});
}

// A stamp and a Delete in block mode, with the mirror left to right: the
// lifted ┌x at (3, 3) stamped at (20, 10) also lands turned at (60, 10)
// as x┐; Delete blanks the block's place and its image.
TEST_F(MirrorDrawing, StampsAndDeletesInBlockModeAreMirrored) {
  Screen doc = blank();
  set_cell(doc, 3, 3, kCorner, 0x1E);
  set_cell(doc, 4, 3, 'x', 0x1E);
  set_cell(doc, 77, 3, '#', 0x1E);
  set_cell(doc, 78, 3, '#', 0x1E);
  Script lift = seq({Script().key(alt('b')), drag({{3, 3}, {4, 3}})});
  run_on(doc, seq({lift, mirror(1), Script().move(20, 10), drag({{20, 10}}), Script().move(30, 20)}));
  Screen s = document();
  EXPECT_EQ(ch_of(s, 20, 10), kCorner);
  EXPECT_EQ(ch_of(s, 21, 10), 'x');
  EXPECT_EQ(ch_of(s, 60, 10), 'x');
  EXPECT_EQ(ch_of(s, 61, 10), 0xBF);
  EXPECT_EQ(attr_of(s, 61, 10), 0x1E);

  run_on(doc, seq({lift, mirror(1), Script().key(kDelete), Script().key(kEsc)}));
  s = document();
  for (Place p : {Place{3, 3}, Place{4, 3}, Place{77, 3}, Place{78, 3}}) EXPECT_EQ(ch_of(s, p.col, p.row), ' ') << p;
}

// Half-block dots are mirrored in dots: the upper dot of (10, 10) (dot row
// 19) has its top-bottom image at dot row 32, the lower dot of row 16.
TEST_F(MirrorDrawing, HalfBlockDotsAreMirroredInDots) {
  run_on(blank(), seq({mirror(2), Script().key(kAltD), drag({{10, 10}})}));
  Screen s = document();
  Dots clicked = dots_of(ch_of(s, 10, 10), attr_of(s, 10, 10));
  Dots image = dots_of(ch_of(s, 10, 16), attr_of(s, 10, 16));
  EXPECT_EQ(clicked.upper, 7);
  EXPECT_EQ(clicked.lower, 0);
  EXPECT_EQ(image.upper, 0);
  EXPECT_EQ(image.lower, 7);
  EXPECT_EQ(differences(blank(), s).size(), 2u);
}

// Text editing types without the mirror.
TEST_F(MirrorDrawing, TypingIsNeverMirrored) {
  run_on(blank(), seq({mirror(3), Script().text("ab")}));
  EXPECT_EQ(differences(blank(), document()), (std::vector<Place>{{1, 1}, {2, 1}}));
}

// The status row shows each state, round again to off.
TEST_F(MirrorDrawing, TheStatusRowShowsEachState) {
  const uint8_t glyphs[] = {' ', 0x1D, 0x12, '+', ' '};
  for (int n = 0; n <= 4; ++n) {
    write_file("doc.bin", blank());
    Options o;
    o.status_row = true;
    Result r = run({"doc.bin"}, seq({Script().ctrl_key('D'), mirror(n)}), o);
    ASSERT_TRUE(r.status_row);
    EXPECT_EQ(r.status_row->mirror_glyph, glyphs[n]) << n;
    EXPECT_EQ(r.status_row->mirror[0] != 0, n % 4 != 0) << n;
  }
}

}  // namespace
