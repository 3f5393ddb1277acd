/*
 * Runs the whole program in a scripted host and checks how it starts and how it ends: help and
 * version text, refused file names, a missing mouse, a loaded picture, a break, a normal quit and
 * a hang-up. Each test hands run() the arguments, a script of input and, where needed, Options
 * that set the screen, cursor and mouse found at the start. It then compares the returned status
 * and output, and reads screen, cursor and pointer state from globals that outlive the run. Those
 * globals have to be read after the run() they belong to, since each later run works on them
 * again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/start_up.h"
#include "console/console.h"
#include "mouse/mouse.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_dir.h"

using namespace script;

namespace {

// The design's usage text, line by line: its start, the line about WADs,
// its end.
#define USAGE_START                                       \
  "\n"                                                    \
  "Description: VELLUMIX is a utility that\n"             \
  "        edits ENDOOM data in a DOOM PWAD file.\n"      \
  "        For more details, see the online\n"            \
  "        help (press F1 once the program is running).\n" \
  "\n"                                                    \
  "Syntax: VELLUMIX [/?] [filename]\n"                    \
  "\n"                                                    \
  "        Specifying a filename will\n"                  \
  "        load and display that file.\n"

// Compared as the whole output of /?, while kHelpStart is compared only as a prefix, because more
// text follows it.
const char* const kUsage = USAGE_START
    "        (You need to extract it from a WAD first.)\n"
    "\n"
    "VELLUMIX v1.0 by the VELLUMIX developers\n"
    "Report bugs on the tracker\n";

// --help's: the same, but that a WAD opens directly, with the extensions.
const char* const kHelpStart = USAGE_START
    "        (A WAD file opens at its ENDOOM screen.)\n"
    "\n"
    "        VELLUMIX --window [--scale N] [--look L]\n"
    "        [--aspect square|dos] [filename]\n";

// A full screen of 80 x 25 cells, two bytes each, in which a shifted or partly restored copy shows
// up. With seed 3 the bytes run 3, 10, 17 and wrap after byte 36 (255) to 6. The pattern repeats
// only every 256 bytes, so neighbouring rows, 160 bytes apart, differ too.
std::vector<uint8_t> patterned_screen(int seed) {
  std::vector<uint8_t> s(4000);
  for (int i = 0; i < 4000; ++i) s[i] = static_cast<uint8_t>((i * 7 + seed) & 0xFF);
  return s;
}

using support::TempDir;
using support::write_file;

}  // namespace

TEST(StartUp, UsageForEachHelpSpellingTouchesNoCell) {
  std::string help;
  for (const char* arg : {"/?", "--help", "-h"}) {
    Options o;
    o.pointing_device = false;  // needs no mouse
    o.starting_screen = patterned_screen(3);
    Result r = run({arg}, Script(), o);
    EXPECT_EQ(r.status, 0) << arg;
    if (std::strcmp(arg, "/?") == 0) {
      EXPECT_EQ(r.out, kUsage) << "exactly the design's text";
    } else {
      // Strictly longer, since the key list and the closing lines must come after the start.
      ASSERT_GT(r.out.size(), std::strlen(kHelpStart)) << arg;
      EXPECT_EQ(r.out.substr(0, std::strlen(kHelpStart)), kHelpStart) << arg;
      EXPECT_NE(r.out.find("Keys beyond the online help:\n"), std::string::npos) << arg;
      EXPECT_NE(r.out.find("\nVELLUMIX v1.0 by the VELLUMIX developers\nReport bugs on the tracker\n"),
                std::string::npos);
      // --help comes before -h in the loop, so its output fills the string and the -h pass is
      // measured against it.
      if (help.empty()) help = r.out;
      EXPECT_EQ(r.out, help) << "-h prints what --help prints";
    }
    EXPECT_EQ(screen_bytes(), *o.starting_screen) << arg;
    EXPECT_TRUE(r.calls.empty()) << "the mouse is never asked for the usage text";
  }
}

TEST(StartUp, VersionLine) {
  Result r = run({"--version"}, Script());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "VELLUMIX v1.0\n");
}

TEST(StartUp, OtherSpellingsAreFileNames) {
  // Each is one character away from an accepted spelling, the last by a trailing space, so only an
  // exact match may count as a request for help.
  for (const char* arg : {"/?x", "-?", "/? "}) {
    Result r = run({arg}, Script());
    EXPECT_EQ(r.status, 1) << arg;
    EXPECT_EQ(r.out, std::string("\n\nPlease check file ") + arg + ", I can't load it!\n");
  }
}

TEST(StartUp, NoPointingDevice) {
  Options o;
  o.pointing_device = false;
  o.starting_screen = patterned_screen(5);
  // Esc and y would quit a running editor with status 0, so status 1 shows that the program ended
  // before it took any key.
  Result r = run({}, Script().key(kEsc).text("y"), o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nNo Microsoft compatible mouse found! aborting...\n");
  EXPECT_EQ(screen_bytes(), *o.starting_screen);
  EXPECT_EQ(r.draws, 0);
}

TEST(StartUp, FailedLoadRestoresScreenThenReports) {
  Options o;
  o.starting_screen = patterned_screen(9);
  o.cursor_col = 12;
  o.cursor_row = 7;
  Result r = run({"No-Such.bin"}, Script().key(kEsc).text("y"), o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\n\nPlease check file No-Such.bin, I can't load it!\n") << "the name keeps its case";
  EXPECT_EQ(screen_bytes(), *o.starting_screen);
  EXPECT_TRUE(r.gave_back);
}

// A name can't reach the user's terminal as control sequences.
TEST(StartUp, TheFailedLoadMessagePrintsANameEscaped) {
  // Control bytes are expected as four visible characters, 0x1B as \x1B, while the UTF-8 pair C3
  // B1 passes unchanged. The literal is split after \xB1 because the following a would otherwise
  // be read as another hex digit.
  struct Case {
    std::string name, printed;
  } cases[] = {
      {"\x1b]0;owned\x07x.bin", "\\x1B]0;owned\\x07x.bin"},
      {"\x1b[2J.bin", "\\x1B[2J.bin"},
      {"ma\xC3\xB1" "ana.bin", "ma\xC3\xB1" "ana.bin"},
  };
  for (const Case& c : cases) {
    Result r = run({c.name}, Script());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\n\nPlease check file " + c.printed + ", I can't load it!\n");
  }
}

TEST(StartUp, NameLongerThanThePathLimitIsRefusedWhole) {
  // Ten characters past the limit; the message must repeat all of them, so a name cut to fit would
  // fail here.
  std::string name(kFileNameSize + 10, 'a');
  Result r = run({name}, Script());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\n\nPlease check file " + name + ", I can't load it!\n");
}

TEST(StartUp, EmptyArgumentIsNoArgument) {
  Result r = run({""}, Script().key(kEsc).text("y"));
  EXPECT_EQ(r.status, 0);
  // Columns and rows count from 1. ASSERT stops at the first wrong cell instead of reporting up to
  // 2000 of them.
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(char_at(col, row), ' ');
      ASSERT_EQ(attr_at(col, row), 7);
    }
  }
}

TEST(StartUp, LoadsTheNamedPicture) {
  TempDir dir;
  std::vector<uint8_t> pic = patterned_screen(1);
  write_file(dir.file("Pic.bin"), pic);
  // The script ends while the editor waits: the picture is the screen.
  Result r = run({dir.file("Pic.bin")}, Script());
  EXPECT_TRUE(r.script_exhausted);
  std::vector<uint8_t> shown = screen_bytes();
  // The pointer is drawn on the top-left cell after the mouse reset.
  shown[1] = pic[1];
  EXPECT_EQ(shown, pic);
  // The pointer changes only the attribute. Here pic[1] is 7 + 1 = 8, the mask leaves 0 and the
  // result is 0x77. The patch above went into the copy, so attr_at still sees the pointer.
  EXPECT_EQ(attr_at(1, 1), (pic[1] & 0x77) ^ 0x77);
  EXPECT_EQ(pointer_visible, 1);
  // Text editing waits with the cursor on the top-left cell.
  EXPECT_TRUE(pc::video.cursor_visible);
  EXPECT_EQ(pc::video.cursor_col, 1);
  EXPECT_EQ(pc::video.cursor_row, 1);
}

TEST(StartUp, BreakRestoresScreenAndCursorOneRowUp) {
  Options o;
  o.starting_screen = patterned_screen(4);
  o.cursor_col = 30;
  o.cursor_row = 10;
  Result r = run({}, Script().brk(), o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(screen_bytes(), *o.starting_screen);
  EXPECT_EQ(pc::video.cursor_col, 30);
  EXPECT_EQ(pc::video.cursor_row, 9);
  EXPECT_TRUE(pc::video.cursor_visible);
  EXPECT_EQ(pointer_visible, 0);
  EXPECT_TRUE(r.gave_back);
}

TEST(StartUp, CursorOnTopRowStaysWhereItWasOnRestore) {
  Options o;
  o.cursor_col = 5;
  o.cursor_row = 1;
  Result r = run({}, Script().key(kEsc).text("y"), o);
  EXPECT_EQ(r.status, 0);
  // Row 0 is refused; the cursor stays where the quit question's last
  // write left it, after "         y or n" on row 15.
  EXPECT_EQ(pc::video.cursor_row, 15);
  // The answer line starts at column 26 and is 15 characters long, which leaves the cursor at 26 +
  // 15 = 41.
  EXPECT_EQ(pc::video.cursor_col, 41);
  EXPECT_TRUE(pc::video.cursor_visible);
}

TEST(StartUp, NormalEndGivesTheScreenBack) {
  Options o;
  o.starting_screen = patterned_screen(8);
  o.cursor_col = 3;
  o.cursor_row = 4;
  Result r = run({}, Script().key(kEsc).text("y"), o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(screen_bytes(), *o.starting_screen);
  EXPECT_EQ(pc::video.cursor_row, 3);
  EXPECT_EQ(pointer_visible, 0);
}

TEST(StartUp, HangUpWritesTheDocumentBesideTheFile) {
  TempDir dir;
  std::vector<uint8_t> pic = patterned_screen(2);
  std::string name = dir.file("art.bin");
  write_file(name, pic);
  // With this name taken, the copy has to go to the next free one, .save.1.
  write_file(name + ".save", {1, 2, 3});  // never overwritten
  // An edit first: a document as it was loaded leaves no copy.
  Result r = run({name}, Script().click(5, 6).text("x").move(40, 20).hang_up(143));
  EXPECT_EQ(r.status, 143);
  std::vector<uint8_t> bytes = support::read_file(name + ".save.1");
  std::vector<uint8_t> want = pic;
  // Cell (5, 6) counted from 1 is byte (5 * 80 + 4) * 2 = 808, with its attribute at 809. The
  // pattern holds 26 there, not x, so the edit does change the picture.
  size_t edited = ((6 - 1) * 80 + 5 - 1) * 2;
  want[edited] = 'x';
  want[edited + 1] = attr_at(5, 6);  // the pointer stands elsewhere
  ASSERT_EQ(char_at(5, 6), 'x');
  EXPECT_EQ(bytes, want) << "the copy holds the document without the pointer";
  EXPECT_EQ(std::filesystem::file_size(name + ".save"), 3u);
  EXPECT_NE(r.err.find(name + ".save.1"), std::string::npos);
}
