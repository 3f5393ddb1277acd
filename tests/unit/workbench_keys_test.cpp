// Colours from the keyboard in every mode (Ctrl with the arrows), and the
// glyph sets on Alt-1 ... Alt-0, Alt-minus and Alt-equals, with the user's
// own sets file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "modes/glyph_sets.h"
#include "modes/modes_state.h"
#include "pc/keyboard.h"
#include "screen/colours.h"
#include "tests/support/test_screens.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;
namespace fs = std::filesystem;

namespace {

// Scan code in the high byte and 0 in the low byte, as these keys have no character.
constexpr uint16_t kCtrlUp = 0x8D00, kCtrlDown = 0x9100, kCtrlLeft = 0x7300, kCtrlRight = 0x7400;
// These follow straight on from the digits below, where Alt-1 is 0x7800 and Alt-0, passed as 10,
// is 0x8100.
constexpr uint16_t kAltMinus = 0x8200, kAltEquals = 0x8300;
// Alt-1 ... Alt-9 (1-9), Alt-0 (10).
uint16_t alt_digit(int n) { return static_cast<uint16_t>((0x77 + n) << 8); }

// Blanks on blue: what is typed shows its colour.
// Blanks in attribute 0x17: what is painted or typed shows its colour.
Screen blue() { return support::blank_screen(0x17); }

// Sends each word with the Ctrl state set beside it, as when the key is really held down.
Script keys(const std::vector<uint16_t>& words) {
  Script s;
  for (uint16_t w : words) s.key(w, pc::kCtrl);
  return s;
}

struct ForegroundCase {
  const char* name;
  std::vector<uint16_t> keys;
  uint8_t typed_attr;  // of an 'x' typed over blue afterwards
  // Lets GoogleTest print the case by its name in failure messages.
  friend void PrintTo(const ForegroundCase& c, std::ostream* os) { *os << c.name; }
};

class ForegroundKeys : public ::testing::TestWithParam<ForegroundCase> {
 protected:
  // Built anew for each case, so no case finds files written by another.
  WorkDir dir;
};

TEST_P(ForegroundKeys, TypedTextTakesTheColour) {
  const ForegroundCase& c = GetParam();
  // The click fixes the cell, the colour keys follow, and the x is typed last so that it shows the
  // colour they left.
  Script s = then(then(Script().click(10, 5), keys(c.keys)), Script().text("x"));
  run_on(blue(), s);
  EXPECT_EQ(ch_of(document(), 10, 5), 'x');
  EXPECT_EQ(attr_of(document(), 10, 5), c.typed_attr);
}

// The same key n times over, for the cases that go right round the colours.
std::vector<uint16_t> times(uint16_t key, int n) { return std::vector<uint16_t>(static_cast<size_t>(n), key); }

// Typing starts in 0x17, foreground 7 on background 1. Nine steps up give 16, which wraps to 0 and
// leaves 0x10; eight down go past 0 to 15 and leave 0x1F. With blink on, the top bit is added to
// the stepped colour: 0x80 + 0x18 = 0x98.
INSTANTIATE_TEST_SUITE_P(
    Keys, ForegroundKeys,
    ::testing::Values(ForegroundCase{"UpIsTheNext", {kCtrlUp}, 0x18}, ForegroundCase{"DownIsThePrevious", {kCtrlDown}, 0x16},
                      ForegroundCase{"UpWrapsFrom15To0", times(kCtrlUp, 9), 0x10},
                      ForegroundCase{"DownWrapsFrom0To15", times(kCtrlDown, 8), 0x1F},
                      ForegroundCase{"BackAfterSixteen", times(kCtrlUp, 16), 0x17},
                      // Ctrl-K (blink) first: the next colour still blinks.
                      ForegroundCase{"BlinkStays", {0x250B, kCtrlUp}, 0x98},
                      // The backgrounds leave what is typed its cell's.
                      ForegroundCase{"RightLeavesTypingAlone", {kCtrlRight}, 0x17}),
    [](const auto& p) { return std::string(p.param.name); });

struct BackgroundCase {
  const char* name;
  std::vector<uint16_t> keys;
  // The whole attribute expected on the box: background in the high digit, foreground in the low
  // one.
  uint8_t box_attr;
  friend void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }
};

class BackgroundKeys : public ::testing::TestWithParam<BackgroundCase> {
 protected:
  WorkDir dir;
};

// In box mode: the next box has the background chosen.
TEST_P(BackgroundKeys, TheNextBoxTakesTheBackground) {
  const BackgroundCase& c = GetParam();
  // Ctrl-B enters box mode, the colour keys come next, and only then is the box dragged from (10,
  // 5) to (12, 6), since a box takes the colours current when it is drawn.
  Script s = then(then(Script().ctrl_key('B'), keys(c.keys)), drag({{10, 5}, {12, 6}}));
  // Moves the pointer well away from the box before its cells are read.
  s.move(40, 20);
  run_on(pattern(3), s);
  // Column 11 lies on the top edge between the two corners.
  EXPECT_EQ(attr_of(document(), 11, 5), c.box_attr);
}

// The background starts at 1 and runs from 0 to 7. Two steps left go 1, 0, 7 and give 0x77; seven
// steps right reach 8, which wraps to 0 and gives 0x07. Ctrl-Up changes the foreground instead,
// from 7 to 8.
INSTANTIATE_TEST_SUITE_P(
    Keys, BackgroundKeys,
    ::testing::Values(BackgroundCase{"RightIsTheNext", {kCtrlRight}, 0x27},
                      BackgroundCase{"LeftIsThePrevious", {kCtrlLeft}, 0x07 + 0x00},
                      BackgroundCase{"LeftWrapsFrom0To7", {kCtrlLeft, kCtrlLeft}, 0x77},
                      BackgroundCase{"RightWrapsFrom7To0", times(kCtrlRight, 7), 0x07},
                      BackgroundCase{"UpTakesTheForeground", {kCtrlUp}, 0x18}),
    [](const auto& p) { return std::string(p.param.name); });

// The colours are no part of the document: no undo step.
TEST(ColourKeys, AreNoUndoStep) {
  WorkDir dir;
  Script s = Script().click(10, 5).text("a");
  // The colour keys come between the typing and Alt-Z. Had either been an undo step, Alt-Z would
  // have taken that back and left the 'a' standing.
  s.key(kCtrlUp, pc::kCtrl).key(kCtrlRight, pc::kCtrl).key(alt('z'));
  run_on(blue(), s);
  EXPECT_EQ(ch_of(document(), 10, 5), ' ') << "the typing run was the step taken back";
  // Undo leaves the colours where the keys put them, one step up from 7 and from 1.
  EXPECT_EQ(current_foreground, 8);
  EXPECT_EQ(current_background, 2);
}

// The expected glyphs come from the program's own table, so the tests that use it check which key
// reaches which entry. The glyphs themselves are spelled out only for the few keys in the SetSteps
// cases.
const GlyphSets kBuiltIn = built_in_glyph_sets();

// Each set's ten keys in text editing type its ten glyphs in a row.
TEST(GlyphSetKeys, EverySetTypesItsGlyphsInTextEditing) {
  for (int set = 0; set < 10; ++set) {
    SCOPED_TRACE(set + 1);
    WorkDir dir;
    Script s = Script().click(20, 7);
    // A run starts on the first set, so stepping forward as many times as the index reaches the
    // wanted one; index 0 takes no step.
    for (int i = 0; i < set; ++i) s.key(kAltEquals);
    // Key n types the glyph at index n - 1, and the cursor moves on by itself, so the ten land in
    // columns 20 to 29.
    for (int n = 1; n <= 10; ++n) s.key(alt_digit(n));
    run_on(blue(), s);
    for (int g = 0; g < 10; ++g) {
      EXPECT_EQ(ch_of(document(), 20 + g, 7), kBuiltIn.glyphs[set][g]) << g;
      EXPECT_EQ(attr_of(document(), 20 + g, 7), 0x17) << "in the typing colour";
    }
  }
}

// In drawing mode each key makes the brush: a click paints the glyph.
TEST(GlyphSetKeys, EverySetsKeysAreTheBrushInDrawingMode) {
  for (int set = 0; set < 10; ++set) {
    SCOPED_TRACE(set + 1);
    WorkDir dir;
    Script s = Script().ctrl_key('D');
    for (int i = 0; i < set; ++i) s.key(kAltEquals);
    // A drag with a single place is a press and release on one cell. Brush n paints column 20 + n,
    // so the glyph at index g is read back from column 21 + g.
    for (int n = 1; n <= 10; ++n) s = then(s.key(alt_digit(n)), drag({{20 + n, 8}}));
    // The pointer is taken off the painted row before the cells are read.
    s.move(60, 20);
    run_on(blue(), s);
    for (int g = 0; g < 10; ++g) EXPECT_EQ(ch_of(document(), 21 + g, 8), kBuiltIn.glyphs[set][g]) << g;
  }
}

struct SetStepCase {
  const char* name;
  std::vector<uint16_t> keys;  // each then typed
  // Compared with the cells from the clicked place onward, one character for each key that typed
  // something; the keys that step between sets type nothing.
  std::string glyphs;          // CP437
  friend void PrintTo(const SetStepCase& c, std::ostream* os) { *os << c.name; }
};

class SetSteps : public ::testing::TestWithParam<SetStepCase> {
 protected:
  WorkDir dir;
};

TEST_P(SetSteps, TypeTheGlyphsOfTheSetSteppedTo) {
  const SetStepCase& c = GetParam();
  Script s = Script().click(1, 3);
  // All keys go through one run, so a step to another set still holds for the digits after it.
  for (uint16_t k : c.keys) s.key(k);
  run_on(blue(), s);
  EXPECT_EQ(text_at(1, 3, c.glyphs.size()), c.glyphs);
}

// The third case types from the second set, steps back and types from the first, so its two glyphs
// come from different sets. Stepping back from the first set wraps to the last, where Alt-0 gives
// 0xE9.
INSTANTIATE_TEST_SUITE_P(
    Keys, SetSteps,
    ::testing::Values(SetStepCase{"AltOneIsTheLightShade", {alt_digit(1)}, "\xB0"},
                      SetStepCase{"EqualsThenOneIsTheCorner", {kAltEquals, alt_digit(1)}, "\xDA"},
                      SetStepCase{"MinusBackThenFourIsTheBlock",
                                  {kAltEquals, alt_digit(1), kAltMinus, alt_digit(4)},
                                  "\xDA\xDB"},
                      SetStepCase{"MinusFromTheFirstIsTheLast", {kAltMinus, alt_digit(10)}, "\xE9"},
                      SetStepCase{"TenStepsComeRound", std::vector<uint16_t>(10, kAltEquals), ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Typed glyphs join the typing run around them: one undo takes them all.
TEST(GlyphSetKeys, AreTypedInTheTypingRun) {
  WorkDir dir;
  // An ordinary letter stands on each side of the glyph. Were the glyph a step of its own, the
  // single Alt-Z would leave at least the 'a' behind.
  Script s = Script().click(10, 5).text("a").key(alt_digit(2)).text("b").key(alt('z'));
  run_on(blue(), s);
  EXPECT_EQ(document(), blue());
}

// The user's own sets, in a config folder of the test's own.
class SetsFile : public ::testing::Test {
 protected:
  // As a member it exists before SetUp runs, so the config folder made there lies inside the
  // test's own directory.
  WorkDir dir;
  std::optional<std::string> old_config;
  void SetUp() override {
    // Copied into a string, because the pointer from getenv may no longer hold after the setenv
    // below.
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) old_config = c;
    // Made absolute, as the XDG base directory rules have programs ignore a relative path here.
    setenv("XDG_CONFIG_HOME", (fs::current_path() / "config").c_str(), 1);
    fs::create_directories("config/vellumix");
  }
  void TearDown() override {
    // The environment belongs to the whole test process. A variable that was not set before is
    // removed again, not left empty, so later tests see what they would have seen.
    if (old_config) {
      setenv("XDG_CONFIG_HOME", old_config->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  // The file is written before the editor starts, so the sets are already there for its start-up.
  // Typing begins at (1, 3), where the tests read the glyphs back.
  Result type_with(const std::string& file, const Script& keys_typed) {
    write_file("config/vellumix/glyph-sets", file);
    return run_on(blue(), then(Script().click(1, 3), keys_typed));
  }
};

TEST_F(SetsFile, ItsFirstLineIsAltOneToAltZero) {
  Result r = type_with("ABCDEFGHIJ\n", Script().key(alt_digit(3)));
  EXPECT_EQ(text_at(1, 3, 1), "C");
  // A file that is accepted adds nothing to the error output.
  EXPECT_EQ(r.err, "");
}

TEST_F(SetsFile, CommentsAndEmptyLinesAreSkippedAndGlyphsAreReadAsTheyLook) {
  // The first set is written in UTF-8 but counted in glyphs: two symbols, xyz, 0123 and a line
  // make ten, though they take more bytes. The second set comes after another comment line.
  Result r = type_with("# mine\n\n\xE2\x96\x91\xE2\x95\x94xyz0123\xE2\x94\x80\n# and more\nKLMNOPQRST\n",
                       Script().key(alt_digit(1)).key(alt_digit(2)).key(alt_digit(10)).key(kAltEquals).key(alt_digit(1)));
  // Keys 1, 2 and 10 give the first set's symbols as single bytes of the PC's character set; the K
  // after Alt-equals is the first glyph of the second set.
  EXPECT_EQ(text_at(1, 3, 4), "\xB0\xC9\xC4K");
  EXPECT_EQ(r.err, "");
}

TEST_F(SetsFile, TwentyOneSetsTakeTheFirstTwentyWithANote) {
  std::string file;
  // Set i is one letter ten times over, from A to U, so any digit key tells which set is current.
  for (int i = 0; i < 21; ++i) file += std::string(10, static_cast<char>('A' + i)) + "\n";
  // One step back from the first set wraps to the last one kept. That is T, the twentieth letter;
  // U would mean that the extra set was taken.
  Result r = type_with(file, Script().key(kAltMinus).key(alt_digit(1)));
  EXPECT_EQ(text_at(1, 3, 1), "T") << "set 20 is the last";
  EXPECT_NE(r.err.find("only the first 20 sets are taken, 1 left out"), std::string::npos) << r.err;
}

struct RefusedCase {
  const char* name;
  std::string file;
  // The middle of the message, from the line number on; the test adds the fixed words around it.
  std::string why;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

// SetsFile is already a fixture, so only the parameter interface is added to it.
class RefusedSetsFile : public SetsFile, public ::testing::WithParamInterface<RefusedCase> {};

// The whole file refused, the line and why said, the built-in sets used.
TEST_P(RefusedSetsFile, SaysWhyAndTheBuiltInSetsStay) {
  const RefusedCase& c = GetParam();
  Result r = type_with(c.file, Script().key(alt_digit(1)));
  // Alt-1 of the built-in first set. An entry from the refused file would have typed an A.
  EXPECT_EQ(text_at(1, 3, 1), "\xB0");
  EXPECT_NE(r.err.find("are refused: " + c.why + "; the built-in sets are used"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedSetsFile,
    ::testing::Values(RefusedCase{"TooShort", "ABCDEFGHIJ\nABCDEFGHI\n", "line 2: 9 glyphs, not 10"},
                      RefusedCase{"TooLong", "ABCDEFGHIJK\n", "line 1: more than 10 glyphs"},
                      RefusedCase{"OutsideTheCharacterSet", "# x\nABCDEFGHI\xF0\x9F\x98\x80\n",
                                  "line 2: \"\xF0\x9F\x98\x80\" is not a glyph of the PC's character set"},
                      RefusedCase{"AControlCharacter", "ABCDEFGHI\t\n", "line 1: \"\t\" is not a glyph of the PC's character set"},
                      RefusedCase{"NotUtf8", "ABCDEFGHI\xFF\n", "line 1: a byte that is not UTF-8"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
