// The status row: what it shows in each mode and after each kind of change,
// laid out in 80 cells, and what a click on it does, in text editing and
// the mouse modes, never reaching the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/status_row.h"
#include "screen/colours.h"
#include "tests/support/test_screens.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// Columns of the row's parts, as a user clicks them.
constexpr int kSwatch0 = 11, kBlinkMark = 28, kBrushCell = 30, kGlyph0 = 35;

// Only a run with this setting reports the row: without it status_row stays empty in the result,
// as the test AHostWithoutOneIsToldNothing checks.
Options with_status() {
  Options o;
  o.status_row = true;
  return o;
}

// Writes the screen as doc.bin and opens it by that relative name, so the caller must hold a
// WorkDir before calling. The row then starts with doc.bin as its name and no change marked.
Result run_status(const Screen& doc, const Script& s) {
  write_file("doc.bin", doc);
  return run({"doc.bin"}, s, with_status());
}

// Blanks in attribute 0x17: what is painted or typed shows its colour.
Screen blue() { return support::blank_screen(0x17); }

// Columns count from 1. A cell is two bytes, character then attribute, so column c starts at byte
// (c - 1) * 2: column 11 reads byte 20. from + n - 1 must not pass 80, the end of a 160-byte row.
std::string cells_text(const uint8_t* cells, int from, int n) {
  std::string s;
  for (int c = from; c < from + n; ++c) s += static_cast<char>(cells[(c - 1) * 2]);
  return s;
}

struct ModeCase {
  const char* name;
  Script keys;
  const char* shown;
  uint8_t setting;  // the mode's own glyph, 0 for none
  int size = 1;
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class StatusModes : public ::testing::TestWithParam<ModeCase> {
 protected:
  WorkDir dir;
};

TEST_P(StatusModes, NamesTheModeAndItsSetting) {
  const ModeCase& c = GetParam();
  Result r = run_status(blue(), c.keys);
  ASSERT_TRUE(r.status_row);
  EXPECT_STREQ(r.status_row->mode, c.shown);
  EXPECT_EQ(r.status_row->mode_glyph, c.setting);
  EXPECT_EQ(r.status_row->brush_size, c.size);
  // The std::string makes this compare text; two char pointers would compare addresses. TextSize2
  // is the telling case: the size is 2, yet brush_sized stays false in TEXT.
  EXPECT_EQ(r.status_row->brush_sized, c.shown == std::string("DRAW") || c.shown == std::string("HALF"));
}

// Each script starts in text editing. Two 0x3400 keys raise the size from 1 to 3; Alt-R enters
// FRAME with 0xDA and a second one moves on to 0xC9. In FrameBrush a third Alt-R and then 0x7B00
// give 0xDB, the fourth glyph of set 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, StatusModes,
    ::testing::Values(ModeCase{"Text", Script(), "TEXT", 0}, ModeCase{"Box", Script().ctrl_key('B'), "BOX", 0},
                      ModeCase{"Drawing", Script().ctrl_key('D'), "DRAW", 0},
                      ModeCase{"DrawingSize3", Script().ctrl_key('D').key(0x3400).key(0x3400), "DRAW", 0, 3},
                      ModeCase{"TextSize2", Script().key(0x3400), "TEXT", 0, 2},
                      ModeCase{"Line", Script().key(alt('n')), "LINE", 0},
                      ModeCase{"FrameSingle", Script().key(alt('r')), "FRAME", 0xDA},
                      ModeCase{"FrameDouble", Script().key(alt('r')).key(alt('r')), "FRAME", 0xC9},
                      ModeCase{"FrameBrush", Script().key(alt('r')).key(alt('r')).key(alt('r')).key(0x7B00), "FRAME", 0xDB},
                      ModeCase{"Fill", Script().key(alt('f')), "FILL", 0},
                      ModeCase{"HalfUpper", Script().key(0x2000), "HALF", 0xDF},
                      ModeCase{"HalfLower", Script().key(0x2000).key(0x0F09), "HALF", 0xDC},
                      ModeCase{"Block", Script().key(alt('b')), "BLOCK", 'O'},
                      ModeCase{"BlockTransparent", Script().key(alt('b')).text("t"), "BLOCK", 'T'},
                      ModeCase{"BlockUnder", Script().key(alt('b')).text("tT"), "BLOCK", 'U'},
                      ModeCase{"BackToText", Script().ctrl_key('B').ctrl_key('T'), "TEXT", 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Each part is a separate run from the same blue document, so its expected values count from the
// starting state checked first, not from the part before.
TEST(StatusRow, FollowsEachKindOfChange) {
  WorkDir dir;
  Result r = run_status(blue(), Script());
  ASSERT_TRUE(r.status_row);
  const pc::StatusState start = *r.status_row;
  EXPECT_EQ(start.attribute, 0x17);
  EXPECT_EQ(start.brush, ' ');
  EXPECT_EQ(start.glyph_set, 1);
  EXPECT_EQ(start.glyphs[0], 0xB0);
  EXPECT_EQ(start.col, 1);
  EXPECT_EQ(start.row, 1);
  EXPECT_STREQ(start.name, "doc.bin");
  EXPECT_FALSE(start.changed);

  // Typing: the place moves on and the document has changed.
  r = run_status(blue(), Script().click(10, 5).text("ab"));
  EXPECT_EQ(r.status_row->col, 12);
  EXPECT_EQ(r.status_row->row, 5);
  EXPECT_TRUE(r.status_row->changed);
  // And saved: no longer.
  r = run_status(blue(), Script().click(10, 5).text("ab").key(kF2).key(kEnter));
  EXPECT_FALSE(r.status_row->changed);
  // Colours and blink.
  r = run_status(blue(), Script().key(0x8D00, 0x04).key(0x7400, 0x04).ctrl_key('K'));
  // From 0x17, the two shifted keys take the foreground from 7 to 8 and the background from 1 to
  // 2, and Ctrl-K adds the blink bit: 0x80 + 0x20 + 0x08 = 0xA8.
  EXPECT_EQ(r.status_row->attribute, 0xA8);
  // The set and the brush, in a mouse mode, with the pointer's place.
  r = run_status(blue(), Script().ctrl_key('D').key(0x8300).key(0x7B00).move(33, 14));
  // 0x8300 goes from set 1 to set 2 before 0x7B00 picks the fourth glyph, so the brush is 0xD9; in
  // set 1 the same key gives 0xDB.
  EXPECT_EQ(r.status_row->glyph_set, 2);
  EXPECT_EQ(r.status_row->glyphs[0], 0xDA);
  EXPECT_EQ(r.status_row->brush, 0xD9) << "Alt-4 of set 2";
  EXPECT_EQ(r.status_row->col, 33);
  EXPECT_EQ(r.status_row->row, 14);
}

TEST(StatusRow, LaysOutTheSwatchesInOrderAndTheSetsGlyphs) {
  pc::StatusState s{};
  std::snprintf(s.mode, sizeof s.mode, "TEXT");
  s.attribute = 0x17;
  s.brush = ' ';
  s.glyph_set = 1;
  const uint8_t glyphs[10] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDF, 0xDC, 0xDD, 0xDE, 0xFE, 0xFA};
  for (int g = 0; g < 10; ++g) s.glyphs[g] = glyphs[g];
  s.col = 12;
  s.row = 5;
  std::snprintf(s.name, sizeof s.name, "pic.bin");
  uint8_t cells[160];
  pc::lay_out_status(s, cells);
  EXPECT_EQ(cells_text(cells, 1, 4), "TEXT");
  // Swatch c stands in column 11 + c, so colours 0 to 15 fill columns 11 to 26. The solid block
  // shows its foreground, the attribute's low four bits. status_target must agree with the layout,
  // or a click would pick another colour than the one seen.
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(cells[(kSwatch0 + c - 1) * 2], 0xDB) << c;
    EXPECT_EQ(cells[(kSwatch0 + c - 1) * 2 + 1] & 0x0F, c) << "swatch " << c << " in its colour";
    EXPECT_EQ(pc::status_target(kSwatch0 + c).kind, pc::StatusTarget::Kind::Swatch);
    EXPECT_EQ(pc::status_target(kSwatch0 + c).index, c);
  }
  EXPECT_EQ(cells_text(cells, kGlyph0, 10), std::string(reinterpret_cast<const char*>(glyphs), 10));
  EXPECT_NE(cells_text(cells, 1, 80).find("12,5"), std::string::npos);
  EXPECT_NE(cells_text(cells, 1, 80).find("pic.bin"), std::string::npos);
  EXPECT_EQ(cells_text(cells, 1, 80).find('*'), std::string::npos);
  s.changed = true;
  pc::lay_out_status(s, cells);
  EXPECT_NE(cells_text(cells, 1, 80).find("pic.bin *"), std::string::npos);
  // A name too long for the room keeps its end.
  std::snprintf(s.name, sizeof s.name, "%s", (std::string(60, 'd') + "/the-end.bin").c_str());
  pc::lay_out_status(s, cells);
  std::string row = cells_text(cells, 1, 80);
  // The last 13 cells are the 11 characters of the-end.bin, a blank and the star, so the text runs
  // up to column 80 and the cut is made at the front of the name.
  EXPECT_EQ(row.substr(row.size() - 13), "the-end.bin *");
  EXPECT_NE(row.find("..."), std::string::npos);
  // Several of these border on a target, where an error of one column would show: 27 follows the
  // last swatch, 29 lies between the blink mark and the brush cell, and 31 follows the brush cell.
  for (int col : {1, 5, 27, 29, 31, 46, 60, 80}) {
    EXPECT_EQ(pc::status_target(col).kind, pc::StatusTarget::Kind::Nothing) << col;
  }
}

// before sets the mode or opens a window, clicks holds the clicks on the row, and after closes
// what before opened. foreground carries blink as 128, so a blinking 7 is 135.
struct ClickCase {
  const char* name;
  Script before;
  Script clicks;
  Script after;
  int foreground, background;
  size_t tones;  // beyond the banner's
  friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class StatusClicks : public ::testing::TestWithParam<ClickCase> {
 protected:
  WorkDir dir;
};

// The colours as the clicks leave them, the document untouched by them.
TEST_P(StatusClicks, SetTheColoursAndLeaveTheDocument) {
  const ClickCase& c = GetParam();
  // An empty run counts the tones of the start alone, taken off below. It has to come first: the
  // colours and the document are read after the second run and must be what the clicks left.
  size_t banner = run_status(blue(), Script()).tones.size();
  Result r = run_status(blue(), then(then(c.before, c.clicks), c.after));
  EXPECT_EQ(current_foreground, c.foreground);
  EXPECT_EQ(current_background, c.background);
  EXPECT_EQ(r.tones.size() - banner, c.tones);
  EXPECT_EQ(document(), blue()) << "no click reached the document";
}

// The start is 7 on 1. The left button on swatch 12 gives 12 on 1, the right button on swatch 4
// gives 7 on 4. Swatch 9 is refused as a background with two tones. Under the help window the
// colours are read after Esc, so a click kept for later would show.
INSTANTIATE_TEST_SUITE_P(
    Clicks, StatusClicks,
    ::testing::Values(
        ClickCase{"LeftOnASwatchInTextEditing", Script(), Script().status_click(kSwatch0 + 12), Script(), 12, 1, 0},
        ClickCase{"RightOnADarkSwatch", Script(), Script().status_click(kSwatch0 + 4, 1), Script(), 7, 4, 0},
        ClickCase{"RightOnABrightSwatchRingsAndChangesNothing", Script(), Script().status_click(kSwatch0 + 9, 1),
                  Script(), 7, 1, 2},
        ClickCase{"BlinkMark", Script(), Script().status_click(kBlinkMark), Script(), 7 + 128, 1, 0},
        ClickCase{"BlinkMarkTwice", Script(), Script().status_click(kBlinkMark).status_click(kBlinkMark), Script(), 7, 1,
                  0},
        ClickCase{"SwatchesInBoxMode", Script().ctrl_key('B'),
                  Script().status_click(kSwatch0 + 2).status_click(kSwatch0 + 5, 1), Script(), 2, 5, 0},
        ClickCase{"SwatchesInBlockMode", Script().key(alt('b')), Script().status_click(kSwatch0 + 15), Script(), 15, 1,
                  0},
        // A window is open: the click is dropped.
        ClickCase{"DroppedUnderTheHelpWindow", Script().key(kF1), Script().status_click(kSwatch0 + 12),
                  Script().key(kEsc), 7, 1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StatusClick, ASwatchThenTypingGivesThatColour) {
  WorkDir dir;
  run_status(blue(), Script().status_click(kSwatch0 + 12).click(10, 5).text("A"));
  EXPECT_EQ(ch_of(document(), 10, 5), 'A');
  EXPECT_EQ(attr_of(document(), 10, 5), 0x1C) << "bright red on the cell's blue";
}

TEST(StatusClick, ABackgroundSwatchGivesTheNextBoxItsColour) {
  WorkDir dir;
  // The right button on swatch 4 makes the colours 7 on 4, so the first box is drawn in 0x47. The
  // click on swatch 9 comes between the two drags; had it been taken, the second box would differ.
  Script s = Script().ctrl_key('B').status_click(kSwatch0 + 4, 1);
  s = then(s, drag({{10, 5}, {12, 6}}));
  s.status_click(kSwatch0 + 9, 1);
  s = then(s, drag({{20, 5}, {22, 6}}));
  s.move(50, 20);
  run_status(blue(), s);
  EXPECT_EQ(attr_of(document(), 11, 5), 0x47);
  EXPECT_EQ(attr_of(document(), 21, 5), 0x47) << "a bright background is refused";
}

TEST(StatusClick, AGlyphActsAsItsAltKey) {
  WorkDir dir;
  // In text editing it is typed; in drawing mode it is the brush.
  run_status(blue(), Script().click(10, 5).status_click(kGlyph0 + 3).text("x"));
  // The glyph in column 38, the fourth of set 1, lands on 10,5 and x on 11,5, so the click on the
  // row did not take the cursor with it.
  EXPECT_EQ(text_at(10, 5, 2), "\xDB" "x");
  Result r = run_status(blue(), then(Script().ctrl_key('D').status_click(kGlyph0 + 1), drag({{30, 8}})));
  EXPECT_EQ(ch_of(document(), 30, 8), 0xB1);
  EXPECT_EQ(r.status_row->brush, 0xB1);
}

TEST(StatusClick, TheBrushOpensTheCharacterMap) {
  WorkDir dir;
  run_status(blue(), Script().ctrl_key('B').status_click(kBrushCell));
  // The script stops with the map open, so its 15-character title is still on the screen to be
  // read.
  EXPECT_EQ(text_at(33, 6, 15), " Character Map ");
}

// Without a status row, the hosts' own, nothing is asked of the program.
TEST(StatusRow, AHostWithoutOneIsToldNothing) {
  WorkDir dir;
  write_file("doc.bin", blue());
  Result r = run({"doc.bin"}, Script().text("ab"));
  EXPECT_FALSE(r.status_row);
}

}  // namespace

// The window names its look at the row's right end; the file name gives it
// the room and still keeps its own end, a blank between them.
TEST(StatusRow, ALookNamedAtTheRightEndTakesRoomFromTheName) {
  pc::StatusState s{};
  std::snprintf(s.mode, sizeof s.mode, "TEXT");
  s.glyph_set = 1;
  std::snprintf(s.name, sizeof s.name, "%s", (std::string(60, 'd') + "/the-end.bin").c_str());
  s.changed = true;
  uint8_t cells[160];
  pc::lay_out_status(s, cells, "chocolate");
  std::string row = cells_text(cells, 1, 80);
  // Three dots, nine characters of the name, a blank and the star, a blank and the nine letters of
  // chocolate make 24 cells. The look fills columns 72 to 80, so the name and its mark end at 70.
  EXPECT_EQ(row.substr(80 - 24), "...e-end.bin * chocolate");
  EXPECT_NE(row.find("..."), std::string::npos);
  EXPECT_EQ(cells[79 * 2 + 1], 0x70) << "in the row's colours";
  std::snprintf(s.name, sizeof s.name, "pic.bin");
  s.changed = false;
  pc::lay_out_status(s, cells, "dos");
  row = cells_text(cells, 1, 80);
  EXPECT_EQ(row.substr(80 - 4), " dos");
  EXPECT_NE(row.find("pic.bin"), std::string::npos);
  // Without one, the row is as it was: the name's room to the end.
  pc::lay_out_status(s, cells);
  // cells still holds the dos layout from the call before, so this also shows that a new layout
  // overwrites the right end.
  EXPECT_EQ(cells_text(cells, 1, 80).find("dos"), std::string::npos);
}
