// ANSI art read into a screen: each control, each sequence, the wrap, the
// cursor at the picture's edges, iCE colours, the rows taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/art_import.h"

namespace {

using art::BrightBackgrounds;

// A screen cell a case expects to find. Column comes before row here, while the cursor sequences
// in the cases give row first: ESC[3;5H followed by X is expected as {5, 3, 'X', 7}.
struct Cell {
  int col, row;  // from 1
  // The attribute's low three bits are the foreground, bit 3 makes it bright, bits 4-6 are the
  // background and bit 7 is blink. So 0x1E is bright yellow on blue.
  uint8_t ch, attr;
};

// The cells of a text from (col, row) on, in one attribute.
std::vector<Cell> text_at(int col, int row, const std::string& text, uint8_t attr = 7) {
  // The column goes up with the characters but the row stays, so this does not wrap. Text expected
  // past column 80 needs a second call for the next row.
  std::vector<Cell> out;
  for (char c : text) out.push_back({col++, row, static_cast<uint8_t>(c), attr});
  return out;
}

// Joins the pieces of an expected screen. Order counts if two pieces name the same cell, since
// expect_screen writes them in turn and the later one stays.
std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every cell not listed must be the blank in attribute 7.
void expect_screen(const art::Screen& screen, const std::vector<Cell>& cells) {
  // The whole expected screen is built first and then compared, so a stray character or colour
  // outside the listed cells fails a case as well.
  art::Screen want;
  for (size_t i = 0; i < want.size(); i += 2) {
    want[i] = ' ';
    want[i + 1] = 7;
  }
  for (const Cell& c : cells) {
    // Two bytes a cell, 80 cells a row: column 5, row 3 gives (2 * 80 + 4) * 2 = 328. Nothing
    // checks the range, so listed cells must lie on the screen, in columns 1-80 and rows 1-25.
    size_t at = static_cast<size_t>((c.row - 1) * 80 + (c.col - 1)) * 2;
    want[at] = c.ch;
    want[at + 1] = c.attr;
  }
  for (size_t i = 0; i < want.size(); i += 2) {
    // The way back from offset to position, for the message: 328 / 2 % 80 + 1 is column 5 and 328
    // / 160 + 1 is row 3.
    int col = static_cast<int>(i / 2 % 80) + 1, row = static_cast<int>(i / 160) + 1;
    // EXPECT and not ASSERT, so that one run reports all the cells that differ and the shape of a
    // mistake can be seen.
    EXPECT_EQ(screen[i], want[i]) << "character at " << col << "," << row;
    EXPECT_EQ(screen[i + 1], want[i + 1]) << "attribute at " << col << "," << row;
  }
}

// One input and all that must come of it. Fields are filled by position, so a new one belongs at
// the end with a default, or the existing cases shift.
struct AnsiCase {
  const char* name;
  std::string bytes;
  std::vector<Cell> cells;
  // Compared whole and in order. A case that leaves this out therefore demands that the import
  // gives no notes at all.
  std::vector<std::string> notes = {};
  art::ImportOptions options = {};
  // The groups below pass no name generator, so gtest numbers their tests by position. This name
  // is what tells a reader which case failed.
  friend void PrintTo(const AnsiCase& c, std::ostream* os) { *os << c.name; }
};

class AnsiReading : public ::testing::TestWithParam<AnsiCase> {};

// One body serves all the groups instantiated below. The bytes go in with their length, so a zero
// byte inside a case is read like any other.
TEST_P(AnsiReading, GivesItsCells) {
  const AnsiCase& c = GetParam();
  art::Imported got =
      art::import_art(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), "art.ans", c.options);
  // A refused picture has no screen worth comparing, so the test stops here instead of listing
  // cell after cell.
  ASSERT_EQ(got.error, "");
  expect_screen(got.screen, c.cells);
  EXPECT_EQ(got.notes, c.notes);
}

const std::string k80(80, 'x');
// Escape and the bracket together, as a std::string so that literals can be added with +. Cases
// about other escapes spell out "\x1b" themselves.
const std::string kEsc = "\x1b[";

// The picture row given here becomes screen row 1: with from_row(2), the "b" on the picture's
// second line is expected at the top.
art::ImportOptions from_row(long long row) { return {row, BrightBackgrounds::Dark}; }
// Starts at the first row like a plain import, but a bright background is to come out dark and
// blinking, not just dark.
const art::ImportOptions kBlink{1, BrightBackgrounds::Blink};

// n lines "1", "2", ... each ending in CR LF.
std::string numbered_lines(int n) {
  // The last line ends in CR LF too, which leaves the cursor on row n + 1 with nothing drawn
  // there. That row must not count: 40 lines make a picture of 40 rows.
  std::string out;
  for (int i = 1; i <= n; ++i) out += std::to_string(i) + "\r\n";
  return out;
}

// The cursor wraps as soon as column 80 is filled, so 80 characters and a CR LF leave row 2 empty
// and Y lands on row 3. From column 78 the next tab stop would be 81, so the tab ends at 80 and a
// second one stays there. The control byte case passes its length because a zero byte would
// otherwise end the literal, and "\x1a" stands apart from "cd" because c and d would be read as
// more hex digits.
INSTANTIATE_TEST_SUITE_P(
    Controls, AnsiReading,
    ::testing::Values(AnsiCase{"PlainText", "ab", text_at(1, 1, "ab")},
                      AnsiCase{"CrLfStartsTheNextRow", "ab\r\ncd", text_at(1, 1, "ab") + text_at(1, 2, "cd")},
                      AnsiCase{"LfAloneAlsoStartsAtColumnOne", "ab\ncd", text_at(1, 1, "ab") + text_at(1, 2, "cd")},
                      AnsiCase{"CrGoesBackAlongTheRow", "abc\rX", text_at(1, 1, "Xbc")},
                      AnsiCase{"TabGoesToTheNextEighthColumn", "a\tb\tc",
                               text_at(1, 1, "a") + text_at(9, 1, "b") + text_at(17, 1, "c")},
                      AnsiCase{"TabStopsAtTheLastColumn", kEsc + "78G\t\tX", text_at(80, 1, "X")},
                      AnsiCase{"BackspaceStepsBack", "ab\bX", text_at(1, 1, "aX")},
                      AnsiCase{"BackspaceStopsAtColumnOne", "\b\bX", text_at(1, 1, "X")},
                      AnsiCase{"OtherControlBytesAreGlyphs",
                               std::string("\x01\x07\x00\x7f", 4),
                               {{1, 1, 1, 7}, {2, 1, 7, 7}, {3, 1, 0, 7}, {4, 1, 0x7F, 7}}},
                      AnsiCase{"CtrlZEndsThePicture",
                               "ab\x1a"
                               "cd",
                               text_at(1, 1, "ab")},
                      AnsiCase{"WrapAt80MovesOnAtOnce", k80 + "Y", text_at(1, 1, k80) + text_at(1, 2, "Y")},
                      AnsiCase{"WrapAt80ThenCrLfLeavesAnEmptyRow", k80 + "\r\nY",
                               text_at(1, 1, k80) + text_at(1, 3, "Y")},
                      AnsiCase{"An85CharacterLine", std::string(85, 'z') + "\r\nY",
                               text_at(1, 1, std::string(80, 'z')) + text_at(1, 2, "zzzzz") + text_at(1, 3, "Y")}));

// ANSI numbers red 1 and blue 4, the attribute the other way round, so 31 gives 0x04 and 34 gives
// 0x01. Inverse swaps the two colours but leaves brightness in bit 3: 1;33;44;7 is bright 6 on 1,
// and becomes 0x69. A 90s colour is bright by itself, so 22 does not dim it. Colour 196 is pure
// red, nearer to dark red (170,0,0) than to bright red (255,85,85), hence 0x04. An extended colour
// cut short is dropped with its numbers, but what came before it in the sequence still holds.
INSTANTIATE_TEST_SUITE_P(
    Colours, AnsiReading,
    ::testing::Values(
        AnsiCase{"BoldIsABrightForeground", kEsc + "1mA", {{1, 1, 'A', 0x0F}}},
        AnsiCase{"ForegroundsInAnsiOrder",
                 kEsc + "31mR" + kEsc + "34mB" + kEsc + "33mY",
                 {{1, 1, 'R', 0x04}, {2, 1, 'B', 0x01}, {3, 1, 'Y', 0x06}}},
        AnsiCase{"BackgroundsInAnsiOrder",
                 kEsc + "41mR" + kEsc + "44mB" + kEsc + "46mC",
                 {{1, 1, 'R', 0x47}, {2, 1, 'B', 0x17}, {3, 1, 'C', 0x37}}},
        AnsiCase{"BoldWithAColour", kEsc + "1;32mA", {{1, 1, 'A', 0x0A}}},
        AnsiCase{"BlinkIsBit7", kEsc + "5mA", {{1, 1, 'A', 0x87}}},
        AnsiCase{"InverseSwapsTheColours", kEsc + "7mA", {{1, 1, 'A', 0x70}}},
        AnsiCase{"InverseKeepsBrightnessWithTheForeground", kEsc + "1;33;44;7mA", {{1, 1, 'A', 0x69}}},
        AnsiCase{"InverseOfBoldOnBlack", kEsc + "1;7mA", {{1, 1, 'A', 0x78}}},
        AnsiCase{"TwentyTwoEndsBold", kEsc + "1;31m" + kEsc + "22mA", {{1, 1, 'A', 0x04}}},
        AnsiCase{"TwentyFiveEndsBlink", kEsc + "5m" + kEsc + "25mA", {{1, 1, 'A', 0x07}}},
        AnsiCase{"TwentySevenEndsInverse", kEsc + "7m" + kEsc + "27mA", {{1, 1, 'A', 0x07}}},
        AnsiCase{"ThirtyNineIsTheDefaultForeground", kEsc + "31;44m" + kEsc + "39mA", {{1, 1, 'A', 0x17}}},
        AnsiCase{"FortyNineIsTheDefaultBackground", kEsc + "31;44m" + kEsc + "49mA", {{1, 1, 'A', 0x04}}},
        AnsiCase{"NinetiesAreBrightForegrounds", kEsc + "93mA" + kEsc + "22mB", {{1, 1, 'A', 0x0E}, {2, 1, 'B', 0x0E}}},
        AnsiCase{"ResetInTheMiddle", kEsc + "1;5;7;31;0;32mA", {{1, 1, 'A', 0x02}}},
        AnsiCase{"EmptyParametersReset",
                 kEsc + "1;31m" + kEsc + "mA" + kEsc + "1m" + kEsc + ";32mB",
                 {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x02}}},
        AnsiCase{"Xterm256LowColoursByNumber",
                 kEsc + "38;5;9mA" + kEsc + "38;5;4mB",
                 {{1, 1, 'A', 0x0C}, {2, 1, 'B', 0x01}}},
        AnsiCase{"Xterm256CubeToTheNearest",
                 kEsc + "38;5;196mA" + kEsc + "48;5;21mB",
                 {{1, 1, 'A', 0x04}, {2, 1, 'B', 0x14}}},
        AnsiCase{"TwentyFourBitToTheNearest", kEsc + "38;2;250;250;90;48;2;0;0;170mA", {{1, 1, 'A', 0x1E}}},
        AnsiCase{"TwentyFourBitGreyToTheNearest",
                 kEsc + "38;2;100;100;100mA" + kEsc + "38;2;200;200;200mB",
                 {{1, 1, 'A', 0x08}, {2, 1, 'B', 0x07}}},
        AnsiCase{"AnExtendedColourCutShortEndsTheSequence",
                 kEsc + "1;38;5mA" + kEsc + "0;38;2;1;2m" + "B",
                 {{1, 1, 'A', 0x0F}, {2, 1, 'B', 0x07}}},
        AnsiCase{"SubParametersAreSkipped", kEsc + "38:2::255:0:0mA", {{1, 1, 'A', 0x07}}},
        AnsiCase{"BrightBackgroundOutsideIceIsMadeDark",
                 kEsc + "101mA",
                 {{1, 1, 'A', 0x47}},
                 {"1 cell had a bright background, made dark"}}));

// Columns and the top row are clamped, the bottom is not: ESC[30;1H really goes to row 30, and
// what is drawn there shows up just in the note. Erasing uses the current colours, so from column
// 4 under 44 it leaves 80 - 3 = 77 blanks in 0x17. ESC[1K includes the cursor's own column, so at
// column 3 it blanks three cells.
INSTANTIATE_TEST_SUITE_P(
    Cursor, AnsiReading,
    ::testing::Values(
        AnsiCase{"PositionRowThenColumn", kEsc + "3;5HX" + kEsc + "2;3fY", {{5, 3, 'X', 7}, {3, 2, 'Y', 7}}},
        AnsiCase{"PositionHomeByDefault", "abc" + kEsc + "HX", text_at(1, 1, "Xbc")},
        AnsiCase{"Up", kEsc + "10;10H" + kEsc + "2AX", {{10, 8, 'X', 7}}},
        AnsiCase{"Down", kEsc + "2BX", {{1, 3, 'X', 7}}}, AnsiCase{"Forward", kEsc + "5CX", {{6, 1, 'X', 7}}},
        AnsiCase{"Back", "abc" + kEsc + "2DX", text_at(1, 1, "aXc")},
        AnsiCase{"ZeroMovesOne", "abc" + kEsc + "0DX", text_at(1, 1, "abX")},
        AnsiCase{"NextLine", "ab" + kEsc + "2EX", text_at(1, 1, "ab") + text_at(1, 3, "X")},
        AnsiCase{"PreviousLine", kEsc + "5;5H" + kEsc + "2FX", {{1, 3, 'X', 7}}},
        AnsiCase{"Column", kEsc + "40GX", {{40, 1, 'X', 7}}},
        AnsiCase{"SaveAndRestore", kEsc + "5;5H" + kEsc + "sab" + kEsc + "uX", text_at(5, 5, "Xb")},
        AnsiCase{"ForwardStopsAtTheLastColumnAndThenWraps", kEsc + "200CXY", {{80, 1, 'X', 7}, {1, 2, 'Y', 7}}},
        AnsiCase{"BackStopsAtColumnOne", "ab" + kEsc + "9DX", text_at(1, 1, "Xb")},
        AnsiCase{"UpStopsAtTheTop", kEsc + "3;3H" + kEsc + "9AX", {{3, 1, 'X', 7}}},
        AnsiCase{"PositionZeroIsOne", kEsc + "0;0HX", {{1, 1, 'X', 7}}},
        AnsiCase{"PositionPastTheRightEdgeIsTheLastColumn", kEsc + "3;200HX", {{80, 3, 'X', 7}}},
        AnsiCase{"PositionPastTheBottomLeavesTheScreen",
                 "a" + kEsc + "30;1HX",
                 text_at(1, 1, "a"),
                 {"rows 26-30 not taken"}},
        AnsiCase{"ClearScreenStartsAgainAtHome", "abc\r\ndef" + kEsc + "2JX", text_at(1, 1, "X")},
        AnsiCase{"ClearToTheEndOfTheLineInTheCurrentColours", "abcdef" + kEsc + "4G" + kEsc + "44m" + kEsc + "K",
                 text_at(1, 1, "abc") + text_at(4, 1, std::string(77, ' '), 0x17)},
        AnsiCase{"ClearToTheStartOfTheLine", "abcdef" + kEsc + "3G" + kEsc + "1K", text_at(1, 1, "   def")},
        AnsiCase{"ClearTheWholeLine", "abcdef" + kEsc + "3G" + kEsc + "41m" + kEsc + "2K",
                 text_at(1, 1, std::string(80, ' '), 0x47)}));

// An unknown sequence must be swallowed to its last byte, or its tail would appear as glyphs. In
// "\x1b(BB" the first B belongs to the escape and the second is drawn. A control string ends at
// BEL or at ESC backslash. ESC 7 and ESC 8 do nothing here: were they save and restore, C would
// land on B.
INSTANTIATE_TEST_SUITE_P(
    UnknownSequences, AnsiReading,
    ::testing::Values(AnsiCase{"PrivateModes", kEsc + "?25l" + kEsc + "?7hA", text_at(1, 1, "A")},
                      AnsiCase{"AnUnknownFinalByte", kEsc + "12;34zA" + kEsc + "0;255;0;0tB", text_at(1, 1, "AB")},
                      AnsiCase{"IntermediateBytes", kEsc + "1 qA" + "\x1b(BB", text_at(1, 1, "AB")},
                      AnsiCase{"ControlStrings", "\x1b]0;a title\aA\x1bPdata\x1b\\B", text_at(1, 1, "AB")},
                      AnsiCase{"ASequenceCutByALineFeed", kEsc + "1\nA", text_at(1, 2, "A")},
                      AnsiCase{"EscapeAtTheEnd", "A\x1b", text_at(1, 1, "A")},
                      AnsiCase{"ATwoByteEscape",
                               "A\x1b"
                               "7B\x1b"
                               "8C",
                               text_at(1, 1, "ABC")}));

// Code 5 sets bit 7, giving 0xC7 with a red background. After ?33h the same code means a bright
// background, which becomes 0x47 with a note, or stays 0xC7 under kBlink. ?33l ends the mode but
// not the code, so B blinks at 0x87. Under inverse the brightness stays with the background:
// 5;7;32;44 gives 0x21, not 0x29. A cell on row 30 is left out of the count.
INSTANTIATE_TEST_SUITE_P(Ice, AnsiReading,
                         ::testing::Values(AnsiCase{"OutsideIceBlinkStaysBit7", kEsc + "5;41mA", {{1, 1, 'A', 0xC7}}},
                                           AnsiCase{"IceBlinkIsABrightBackgroundMadeDark",
                                                    kEsc + "?33h" + kEsc + "5;41mA",
                                                    {{1, 1, 'A', 0x47}},
                                                    {"1 cell had a bright background, made dark"}},
                                           AnsiCase{"IceBrightBackgroundsKeptBlinking",
                                                    kEsc + "?33h" + kEsc + "5;41mAB" + kEsc + "0mC",
                                                    {{1, 1, 'A', 0xC7}, {2, 1, 'B', 0xC7}, {3, 1, 'C', 0x07}},
                                                    {"2 cells had bright backgrounds, made dark and blinking"},
                                                    kBlink},
                                           AnsiCase{"IceEndsWithThirtyThreeL",
                                                    kEsc + "?33h" + kEsc + "5mA" + kEsc + "?33lB",
                                                    {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x87}},
                                                    {"1 cell had a bright background, made dark"}},
                                           AnsiCase{"InverseOfAnIceBackground",
                                                    kEsc + "?33h" + kEsc + "5;7;32;44mA",
                                                    {{1, 1, 'A', 0x21}},
                                                    {"1 cell had a bright background, made dark"}},
                                           AnsiCase{
                                               "OnlyCellsTakenAreCounted",
                                               kEsc + "?33h" + kEsc + "5;41m" + kEsc + "30;1HA" + kEsc + "1;1HB",
                                               {{1, 1, 'B', 0x47}},
                                               {"rows 26-30 not taken", "1 cell had a bright background, made dark"}}));

// In the last case 26 line feeds lead to row 27, column 1. The 170 glyphs fill rows 27 and 28 and
// ten columns of row 29, leaving the cursor at column 11, and 20 rows up from there is row 9.
INSTANTIATE_TEST_SUITE_P(
    Rows, AnsiReading,
    ::testing::Values(
        AnsiCase{
            "RowTwoOnward", "a\r\nb\r\nc", text_at(1, 1, "b") + text_at(1, 2, "c"), {"row 1 not taken"}, from_row(2)},
        AnsiCase{"RowsBeyondTheScreenAreCounted",
                 numbered_lines(40),
                 [] {
                   std::vector<Cell> cells;
                   // Picture and screen rows agree here, so the 25 rows of the screen hold "1" to
                   // "25" and the rest appears just in the note.
                   for (int r = 1; r <= 25; ++r) cells = cells + text_at(1, r, std::to_string(r));
                   return cells;
                 }(),
                 {"rows 26-40 not taken"}},
        AnsiCase{"RowsOnBothSides",
                 numbered_lines(40),
                 [] {
                   std::vector<Cell> cells;
                   // Screen row 1 is picture row 10, hence r + 9. The window ends at row 34, which
                   // leaves rows 1-9 above it and 35-40 below.
                   for (int r = 1; r <= 25; ++r) cells = cells + text_at(1, r, std::to_string(r + 9));
                   return cells;
                 }(),
                 {"rows 1-9 not taken", "rows 35-40 not taken"},
                 from_row(10)},
        AnsiCase{"ARowBelowTheLastDrawnIsNoRow", "a\r\n\r\n\r\n", text_at(1, 1, "a")},
        // Below the rows taken a run of glyphs wraps as anywhere, and the
        // cursor comes back up from where it ended.
        AnsiCase{"GlyphsBelowTheRowsTakenMoveTheCursorOn",
                 "A" + std::string(26, '\n') + std::string(170, 'w') + kEsc + "20AX",
                 text_at(1, 1, "A") + text_at(11, 9, "X"),
                 {"rows 26-29 not taken"}}));

// ---- what is not a picture -------------------------------------------------

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* file_name;
  std::string error;
  // The last case alone sets this, to ask for rows that the picture does not reach.
  long long first_row = 1;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class AnsiRefused : public ::testing::TestWithParam<RefusedCase> {};

// Looks at the error and nothing else; what the screen or the notes hold after a refusal is left
// open.
TEST_P(AnsiRefused, SaysWhy) {
  const RefusedCase& c = GetParam();
  art::Imported got = art::import_art(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.file_name,
                                      {c.first_row, BrightBackgrounds::Dark});
  EXPECT_EQ(got.error, c.error);
}

// Moving the cursor or setting colours draws nothing, and a picture cleared at its end counts as
// undrawn although "abc" was there before. Starting at row 41 asks for 25 rows, 41-65, one past
// the 40 that numbered_lines(40) draws.
INSTANTIATE_TEST_SUITE_P(
    Errors, AnsiRefused,
    ::testing::Values(
        RefusedCase{"Empty", "", "art.ans", "the file is empty"},
        RefusedCase{"OnlySequences", kEsc + "1;31m\r\n" + kEsc + "5;5H", "art.ans",
                    "the picture draws no character before its end"},
        RefusedCase{"CtrlZFirst",
                    "\x1a"
                    "abc",
                    "art.ans", "the picture draws no character before its end"},
        RefusedCase{"ClearedAtTheEnd", "abc" + kEsc + "2J", "art.ans", "the picture draws no character before its end"},
        RefusedCase{"RowPastThePicture", numbered_lines(40), "art.ans",
                    "none of the picture's cells falls on rows 41-65, columns 1-80 (it has 40 rows)", 41}));

// Something must stand before the ending within the last path component, so ".ans" has no ending
// even behind a directory. The dot is part of the match, which rules out "artans".
TEST(ArtEnding, IsTheNamesEndInAnyCase) {
  EXPECT_TRUE(art::has_ending("art.ans", ".ans"));
  EXPECT_TRUE(art::has_ending("dir/ART.AnS", ".ans"));
  EXPECT_FALSE(art::has_ending(".ans", ".ans"));
  EXPECT_FALSE(art::has_ending("dir/.ans", ".ans"));
  EXPECT_FALSE(art::has_ending("art.ans.bin", ".ans"));
  EXPECT_FALSE(art::has_ending("artans", ".ans"));
}

}  // namespace
