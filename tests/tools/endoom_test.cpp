// The endoom command run as a user runs it: the built binary, its files,
// its output, its exit status.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "vga/cp437.h"
#include "vga/palette.h"
#include "tests/support/reference_colours.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/wad_checks.h"
#include "tests/tools/tool_support.h"
#include "wad/wad_directory.h"

namespace tools_test {
namespace {

using support::kAnsiOfPc;
using support::kPcPalette;

using support::directory_of;
using support::lump_bytes;
using support::only_lump_replaced;

// Counts from 1 while the loops count from 0, so a failure at col 40, row 12 is traced as "cell
// 41,13".
std::string cell_name(int col, int row) { return "cell " + std::to_string(col + 1) + "," + std::to_string(row + 1); }

// The fixture the suites below build on. Its own `run` would hide the one from `EndoomInDir`, so
// the using-declaration brings that back and both overloads can be called.
class EndoomTool : public EndoomInDir {
 protected:
  using EndoomInDir::run;
  // Runs the command with its environment settings swapped for `env`. It works on a copy of
  // `here`, so the change lasts for this one run and later runs in the same test start from the
  // fixture's own options.
  Result run(const std::vector<std::string>& args, const Env& env) {
    RunOptions o = here;
    o.env = env;
    return endoom(args, o);
  }
  // Success here also means a silent standard error, so a run that prints a notice yet exits with
  // 0 fails this check. The export tests compare the status themselves for that reason. Both
  // checks are non-fatal, and the calling test goes on after a miss.
  void expect_done(const Result& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
};

// ---- help and the command line -------------------------------------------

TEST_F(EndoomTool, HelpPrintsTheUsageAndSucceeds) {
  // Help is asked for alone, after a command that lacks its file, and after a file that does not
  // exist. In each case it has to win over the complaint the rest of the command line would
  // otherwise earn.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"extract", "--help"}, {"show", "missing.bin", "-h"}}) {
    SCOPED_TRACE(args[0]);
    Result r = run(args);
    expect_done(r);
    // `rfind` with position 0 can match only at the very start, so this is a prefix test that does
    // not search the rest of the text.
    EXPECT_EQ(r.out.rfind("Usage: endoom", 0), 0u) << r.out;
    // These pieces are matched as exact substrings, line break included: rewrapping the exit
    // status paragraph of the usage text makes the last one fail, and the list has to be changed
    // with it.
    for (const char* line :
         {"endoom list FILE.wad", "endoom extract FILE.wad [LUMP] [-o OUT]", "endoom insert FILE.wad SCREEN [LUMP]",
          "endoom pack SCREEN -o NEW.wad [LUMP]", "endoom show FILE", "endoom export FILE -o OUT.ans", "--force",
          "endoom insert FILE.wad SCREEN [LUMP] [--force]", "--force replaces any other lump",
          "endoom show FILE [--print]", "Exit status: 0 done; 1 anything about the files",
          "2 only the\ncommand line itself"}) {
      EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
  }
  // Nothing was put into the folder before the runs, so an empty snapshot shows that asking for
  // help creates no file.
  EXPECT_TRUE(dir.snapshot().empty());
}

// ---- list -------------------------------------------------------------------

TEST_F(EndoomTool, ListShowsEveryLumpAndMarksTheTextScreens) {
  // The mark follows the lump's name and not its size: the 3999-byte ENDOOM is still marked, with
  // its size called out, while ENDOOMX holds 4000 bytes and gets no mark. MAP01 covers a lump with
  // no bytes at all.
  write_file(dir / "mod.wad", build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}},
                                                  {"ENDTEXT", screen(1)},
                                                  {"MAP01", {}},
                                                  {"ENDOOM", Bytes(3999, 7)},
                                                  {"ENDOOMX", screen(2)}}));
  Result r = run({"list", "mod.wad"});
  expect_done(r);
  EXPECT_EQ(r.out,
            "mod.wad: PWAD, 5 lumps\n"
            "     1  PLAYPAL           3\n"
            "     2  ENDTEXT        4000  text screen\n"
            "     3  MAP01             0\n"
            "     4  ENDOOM         3999  text screen (not 4000 bytes)\n"
            "     5  ENDOOMX        4000\n");
}

// ---- extract ----------------------------------------------------------------

TEST_F(EndoomTool, ExtractTakesTheFirstScreenLumpInNameOrderAndNeverOverwrites) {
  // ENDOOM comes first among the screen names, wherever it is in the directory.
  write_file(dir / "mod.wad", build_wad("IWAD", {{"ENDTEXT", screen(1)}, {"PLAYPAL", {9}}, {"ENDOOM", screen(2)}}));
  // With neither a lump nor -o given, the output name is the chosen lump's name in lower case with
  // .bin added, here endoom.bin.
  Result r = run({"extract", "mod.wad"});
  expect_done(r);
  EXPECT_EQ(read_file(dir / "endoom.bin"), screen(2));
  EXPECT_NE(r.out.find("endoom.bin"), std::string::npos) << r.out;

  // The file gets other contents first. Had it kept the extracted screen, a second run that
  // wrongly overwrote it would leave the same bytes and go unnoticed.
  write_file(dir / "endoom.bin", bytes_of("mine"));
  Result again = run({"extract", "mod.wad"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(read_file(dir / "endoom.bin"), bytes_of("mine"));

  expect_done(run({"extract", "mod.wad", "--force"}));
  EXPECT_EQ(read_file(dir / "endoom.bin"), screen(2));
}

TEST_F(EndoomTool, ExtractFindsANamedLumpInAnyCaseAndKeepsTheOutputNameAsGiven) {
  // ENDOOM is also present and would be the default, so getting screen 2 proves that the name on
  // the command line chose the lump.
  write_file(dir / "Mod.WAD", build_wad("PWAD", {{"ENDOOM", screen(1)}, {"ENDTEXT", screen(2)}}));
  expect_done(run({"extract", "Mod.WAD", "endText", "-o", "Screen.BIN"}));
  EXPECT_EQ(read_file(dir / "Screen.BIN"), screen(2));
  // The default output name is lower case however the lump was typed: "EndText" gives endtext.bin.
  // A name given with -o keeps its case, as Screen.BIN does.
  expect_done(run({"extract", "Mod.WAD", "EndText"}));
  EXPECT_EQ(read_file(dir / "endtext.bin"), screen(2));
  // The three are Mod.WAD, Screen.BIN and endtext.bin. The snapshot is taken after both
  // extractions, so a stray file from either would raise the count.
  EXPECT_EQ(dir.snapshot().size(), 3u);  // no "mod.wad" or "screen.bin" anywhere
}

// ---- insert -----------------------------------------------------------------

TEST_F(EndoomTool, InsertOverASameSizeLumpChangesOnlyItsBytesAndKeepsThePermissions) {
  // ENDOOM sits between two other lumps and already has 4000 bytes, so the new screen fits exactly
  // where the old one was and no offset in the directory has to move.
  Bytes before = build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"MAP01", {}}});
  write_file(dir / "mod.wad", before);
  // 0640 differs from the 0644 that a newly created file gets under the common umask 022, so a
  // command that wrote a fresh file and forgot to copy the mode would be caught below.
  chmod((dir / "mod.wad").c_str(), 0640);
  write_file(dir / "new.bin", screen(2));
  Result r = run({"insert", "mod.wad", "new.bin"});
  expect_done(r);
  Bytes want = before;
  // The lump starts at 12 + 3 = 15 and fills bytes 15 to 4014. Comparing the whole file afterwards
  // also covers the header, PLAYPAL and the directory, none of which may change.
  std::memcpy(&want[15], screen(2).data(), 4000);  // header 12, PLAYPAL 3
  EXPECT_EQ(read_file(dir / "mod.wad"), want);
  struct stat st {};
  stat((dir / "mod.wad").c_str(), &st);
  // The mask drops the file type bits of `st_mode` and keeps the permissions together with the
  // setuid, setgid and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_NE(r.out.find("replaced ENDOOM"), std::string::npos) << r.out;
}

// One row of the insert suite: the lumps the WAD starts with, the optional lump argument, and
// where the screen must end up. When a lump is appended, `replaced` equals the old lump count,
// which is one past the last old index.
struct InsertCase {
  const char* name;
  std::vector<TestLump> lumps;
  std::vector<std::string> lump_arg;  // empty: the default
  size_t replaced;                    // index of the lump that gets the screen
  const char* lump_name;              // its name in the directory afterwards
  // GoogleTest finds this function by argument lookup and prints the case's name in failure
  // messages instead of a dump of the struct's bytes.
  friend void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }
};

class EndoomInsert : public EndoomTool, public ::testing::WithParamInterface<InsertCase> {};

// Screen 9 appears in none of the starting WADs, so finding it at the expected index can only come
// from this run. The starting bytes are kept in `before` for the comparison with every other lump.
TEST_P(EndoomInsert, PutsTheScreenInAndLeavesEveryOtherLumpAsItWas) {
  const InsertCase& c = GetParam();
  Bytes before = build_wad("PWAD", c.lumps);
  write_file(dir / "mod.wad", before);
  write_file(dir / "new.bin", screen(9));
  std::vector<std::string> args = {"insert", "mod.wad", "new.bin"};
  args.insert(args.end(), c.lump_arg.begin(), c.lump_arg.end());
  expect_done(run(args));

  EXPECT_TRUE(only_lump_replaced(before, read_file(dir / "mod.wad"), c.replaced, screen(9), c.lump_name));
}

// The first case has two lumps and no screen, so ENDOOM is appended at index 2. A lump with a
// screen's name is replaced without --force even when its size is wrong, as the 3999-byte ENDOOM
// shows. A typed name matches in any case and a new one is stored in upper case: "EndStrf" becomes
// ENDSTRF.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndoomInsert,
    ::testing::Values(
        InsertCase{"AppendsEndoomWhenThereIsNoScreen", {{"PLAYPAL", {1, 2, 3}}, {"MAP01", {}}}, {}, 2, "ENDOOM"},
        InsertCase{
            "ReplacesALumpOfAnotherSize", {{"ENDOOM", Bytes(3999, 5)}, {"COLORMAP", Bytes(30, 6)}}, {}, 0, "ENDOOM"},
        InsertCase{"ReplacesTheDefaultScreenLump", {{"A", {1}}, {"ENDSTRF", screen(1)}, {"B", {2}}}, {}, 1, "ENDSTRF"},
        InsertCase{
            "ReplacesANamedLumpInAnyCase", {{"ENDOOM", screen(1)}, {"ENDBOOM", screen(2)}}, {"endbOOm"}, 1, "ENDBOOM"},
        InsertCase{"AppendsANewNamedLumpInUpperCase", {{"ENDOOM", screen(1)}}, {"EndStrf"}, 1, "ENDSTRF"}),
    [](const auto& p) { return std::string(p.param.name); });

// Putting a finished new file in place of link.wad itself would turn the link into a regular file
// and leave real.wad old. So the test looks at both: the link must still be a link, and the screen
// must be in the file it points to.
TEST_F(EndoomTool, InsertThroughALinkRewritesTheFileItNames) {
  write_file(dir / "real.wad", build_wad("PWAD", {{"ENDOOM", screen(1)}}));
  symlink("real.wad", (dir / "link.wad").c_str());
  write_file(dir / "new.bin", screen(2));
  expect_done(run({"insert", "link.wad", "new.bin"}));
  EXPECT_TRUE(fs::is_symlink(dir / "link.wad"));
  Bytes after = read_file(dir / "real.wad");
  EXPECT_EQ(lump_bytes(after, directory_of(after).lumps.at(0)), screen(2));
}

// ---- pack -------------------------------------------------------------------

TEST_F(EndoomTool, PackMakesAOneLumpPwad) {
  // The expected WAD is put together by hand, byte for byte, and not with `build_wad`, so a
  // mistake shared by that helper and the command could not hide here.
  write_file(dir / "pic.bin", screen(3));
  for (const auto& [lump_arg, stored] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{{{}, "ENDOOM"}, {{"endbooM"}, "ENDBOOM"}}) {
    SCOPED_TRACE(stored);
    std::string out = stored + ".wad";
    std::vector<std::string> args = {"pack", "pic.bin", "-o", out};
    args.insert(args.end(), lump_arg.begin(), lump_arg.end());
    expect_done(run(args));
    Bytes want = bytes_of("PWAD");
    // Little-endian numbers: AC 0F is 0x0FAC = 4012, the 12-byte header plus the 4000 bytes of the
    // screen.
    for (uint8_t b : {1, 0, 0, 0, 0xAC, 0x0F, 0, 0}) want.push_back(b);  // 1 lump, directory at 4012
    Bytes s = screen(3);
    want.insert(want.end(), s.begin(), s.end());
    // The directory entry opens with offset 12, right after the header, and A0 0F is 0x0FA0 =
    // 4000.
    for (uint8_t b : {12, 0, 0, 0, 0xA0, 0x0F, 0, 0}) want.push_back(b);  // at 12, 4000 bytes
    // A lump name fills 8 bytes, padded with zeros: ENDOOM leaves two of them and ENDBOOM one.
    Bytes name(8, 0);
    std::memcpy(name.data(), stored.data(), stored.size());
    want.insert(want.end(), name.begin(), name.end());
    EXPECT_EQ(read_file(dir / out), want);
  }
  // ENDOOM.wad is still there from the loop's first round, so the same command must now refuse.
  // The next run adds --force and another lump name, and the stored name shows that the file
  // really was replaced.
  Result again = run({"pack", "pic.bin", "-o", "ENDOOM.wad"});
  EXPECT_EQ(again.status, 1);
  expect_done(run({"pack", "pic.bin", "-o", "ENDOOM.wad", "--force", "ENDTEXT"}));
  EXPECT_STREQ(directory_of(read_file(dir / "ENDOOM.wad")).lumps.at(0).name, "ENDTEXT");
}

// ---- show -------------------------------------------------------------------

struct DepthCase {
  // One row of the depth suite: the environment handed to the command and the colour depth it must
  // choose from it.
  const char* name;
  Env env;
  vga::ColourDepth depth;
  friend void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }
};

class EndoomShow : public EndoomTool, public ::testing::WithParamInterface<DepthCase> {};

// What the terminal must show for a PC colour at each depth.
::testing::AssertionResult colour_is(const vt::Colour& got, int pc, vga::ColourDepth depth) {
  // A matching case returns success at once, and a mismatch breaks out to the shared failure
  // message below, which reports what the terminal really held. `pc` is an index into 16 colours
  // and has to be 0 to 15.
  switch (depth) {
    case vga::ColourDepth::TrueColour:
      if (!got.indexed && got.rgb == vt::Rgb::hex(kPcPalette[pc])) return ::testing::AssertionSuccess();
      break;
    case vga::ColourDepth::Cube256:
      // Indexes 0 to 15 are turned down even if they match, because users commonly redefine those
      // in their terminal's colour scheme. From 16 on, xterm's cube and grey ramp have fixed
      // default values.
      if (got.indexed && got.index == vga::nearest_xterm256(kPcPalette[pc]) && got.index >= 16) {
        return ::testing::AssertionSuccess();
      }
      break;
    case vga::ColourDepth::Basic16:
      // PC and ANSI number the same colours in a different order: blue is 1 on the PC and 4 in
      // ANSI, red is 4 and 1. The table translates between them.
      if (got.indexed && got.index == kAnsiOfPc[pc]) return ::testing::AssertionSuccess();
      break;
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure() << "PC colour " << pc << " shown as ";
  if (got.indexed) return failure << "index " << got.index;
  return failure << "rgb " << got.rgb;
}

// Printed output as a terminal shows it, each newline taken as CR LF as a
// tty's output processing makes it.
void show_in(vt::Screen& terminal, const std::string& output) {
  // A bare LF moves a terminal's cursor down but leaves its column alone, so "ab\ncd" would put
  // "cd" under column 2. The added CR brings it back to column 0.
  std::string bytes;
  for (char c : output) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  terminal.feed(bytes);
}

// Every cell of the screen s shown with its glyph, the cursor on the line
// after it; a few glyphs checked against the code page itself.
void expect_glyphs_shown(const vt::Screen& v, const Bytes& s) {
  // The ASSERT in this loop leaves only this helper on a failure, not the test that called it.
  // Callers wrap the call in `ASSERT_NO_FATAL_FAILURE` to stop as well.
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      SCOPED_TRACE(cell_name(col, row));
      // A cell takes two bytes, the character and then its attribute, row after row. Column 59 of
      // row 2 is cell 2 * 80 + 59 = 219, so its character is byte 438 and its attribute byte 439.
      ASSERT_EQ(v.cell(col, row).glyph(), vga::cp437_to_unicode(s[static_cast<size_t>(row * 80 + col) * 2]));
    }
  }
  // The cursor can only be on row 25 if the terminal has at least 26 rows. With 25, the last
  // newline would scroll the top row away, so callers create the screen with 26.
  EXPECT_EQ(v.cursor(), std::pair(0, 25));
  // The loop above takes its expected glyphs from the project's own table, so a wrong entry there
  // would pass it. These four are written out independently. They fit the screen from
  // `all_values_screen`, and another screen passed in would fail here.
  EXPECT_EQ(v.cell(1, 0).glyph(), U'\u263A');   // 1: smiley
  EXPECT_EQ(v.cell(0, 0).glyph(), U' ');        // 0: blank
  EXPECT_EQ(v.cell(59, 2).glyph(), U'\u2588');  // cell 219 = 0xDB: full block
  EXPECT_EQ(v.cell(15, 3).glyph(), U'\u00A0');  // cell 255: no-break space
}

TEST_P(EndoomShow, PrintsTheScreenAsTheTerminalShowsIt) {
  const DepthCase& c = GetParam();
  Bytes s = all_values_screen();
  write_file(dir / "pic.bin", s);
  Result r = run({"show", "pic.bin"}, c.env);
  expect_done(r);

  // 25 lines, each ending in a reset, and no byte a terminal would act on
  // outside the colour sequences.
  size_t lines = 0, start = 0;
  // `start` moves to the byte after each newline. When no newline is left it must equal the
  // output's length, which the check after the loop uses to prove that nothing follows the last
  // line.
  for (size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1, ++lines) {
    // The reset comes before the newline so that a row's last background colour does not spill
    // into the next line or into the user's prompt after the picture.
    EXPECT_EQ(r.out.compare(nl - 4, 4, "\x1b[0m"), 0) << "line " << lines + 1;
  }
  EXPECT_EQ(lines, 25u);
  EXPECT_EQ(start, r.out.size());
  // Walks the output and steps over each colour sequence as a whole: `i` lands on the closing m
  // and the loop's own increment moves past it. The check for npos has to come before that
  // increment, which would otherwise wrap `i` round to 0.
  for (size_t i = 0; i < r.out.size(); ++i) {
    // Where `char` is signed, the bytes of a UTF-8 glyph are negative and would look smaller than
    // 0x20. The cast keeps them at 0x80 and above.
    unsigned char b = static_cast<unsigned char>(r.out[i]);
    if (b == 0x1b) {
      ASSERT_EQ(r.out[i + 1], '[');
      i = r.out.find('m', i);
      ASSERT_NE(i, std::string::npos);
    } else {
      ASSERT_TRUE(b >= 0x20 || b == '\n') << "control byte " << int(b) << " at " << i;
    }
  }

  vt::Screen v(80, 26);
  show_in(v, r.out);
  ASSERT_NO_FATAL_FAILURE(expect_glyphs_shown(v, s));
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      SCOPED_TRACE(cell_name(col, row));
      // The low four bits are the foreground, the next three the background and the top bit
      // blinks. 0x9E, for example, is foreground 14 on background 1, blinking.
      uint8_t attr = s[static_cast<size_t>(row * 80 + col) * 2 + 1];
      const vt::Cell cell = v.cell(col, row);
      ASSERT_TRUE(colour_is(cell.fg, attr & 15, c.depth));
      ASSERT_TRUE(colour_is(cell.bg, (attr >> 4) & 7, c.depth));
      ASSERT_EQ(cell.blink, (attr & 0x80) != 0);
      // Bright foregrounds must arrive as colours of their own. Many terminals draw bold as a
      // heavier letter, which the PC screen does not have.
      ASSERT_FALSE(cell.bold);
    }
  }
}

// The last two cases take COLORTERM out of the environment, so a value set in the shell that runs
// the tests can't lift them to true colour. TERM alone then decides between 256 and 16 colours.
INSTANTIATE_TEST_SUITE_P(
    Depths, EndoomShow,
    ::testing::Values(
        DepthCase{
            "TrueColour", {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}, vga::ColourDepth::TrueColour},
        DepthCase{"Cube256", {{"TERM", "xterm-256color"}, {"COLORTERM", std::nullopt}}, vga::ColourDepth::Cube256},
        DepthCase{"Basic16", {{"TERM", "xterm"}, {"COLORTERM", std::nullopt}}, vga::ColourDepth::Basic16}),
    [](const auto& p) { return std::string(p.param.name); });

// Output from the plain screen files serves as the yardstick: a WAD or lump argument is right when
// it prints exactly what the matching .bin file prints.
TEST_F(EndoomTool, ShowTakesAWadItsNamedLumpsAndAFileWhoseNameHasAColon) {
  write_file(dir / "a.bin", screen(1));
  write_file(dir / "b.bin", screen(2));
  write_file(dir / "mod.wad", build_wad("PWAD", {{"ENDBOOM", screen(2)}, {"ENDOOM", screen(1)}}));
  write_file(dir / "mod.wad:ENDBOOM", screen(3));
  write_file(dir / "c.bin", screen(3));
  std::string a = run({"show", "a.bin"}).out, b = run({"show", "b.bin"}).out, c = run({"show", "c.bin"}).out;
  // If the screens printed alike, the comparisons below would hold whichever lump was shown.
  ASSERT_NE(a, b);
  // ENDBOOM stands first in the directory, yet ENDOOM is shown, because the order of the screen
  // names decides and not the order of the lumps.
  EXPECT_EQ(run({"show", "mod.wad"}).out, a);
  EXPECT_EQ(run({"show", "mod.wad:endoom"}).out, a);
  // A file of the whole name is that file, not a lump.
  EXPECT_EQ(run({"show", "mod.wad:ENDBOOM"}).out, c);
  // With that file gone, the very same argument has to be read as a WAD and a lump name, and the
  // output changes from screen 3 to screen 2.
  std::remove((dir / "mod.wad:ENDBOOM").c_str());
  EXPECT_EQ(run({"show", "mod.wad:ENDBOOM"}).out, b);
}

// Without TERM, or with a dumb one, no colour can be asked for: the glyphs
// alone, 25 lines of 80, and not one escape sequence.
TEST_F(EndoomTool, ShowWithoutColoursWritesTheGlyphsAlone) {
  Bytes s = all_values_screen();
  write_file(dir / "pic.bin", s);
  // The second entry claims true colour on a dumb terminal, and the claim must not count. The
  // third sets TERM to nothing, which has to act like leaving it out. TERM stays first in each
  // entry because the trace below reads `env[0]`.
  const Env envs[] = {{{"TERM", std::nullopt}, {"COLORTERM", std::nullopt}},
                      {{"TERM", "dumb"}, {"COLORTERM", "truecolor"}},
                      {{"TERM", ""}, {"COLORTERM", std::nullopt}}};
  for (const Env& env : envs) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", "pic.bin"}, {"show", "--print", "pic.bin"}}) {
      SCOPED_TRACE((env[0].second ? "TERM=" + *env[0].second : std::string("no TERM")) + " " + args[1]);
      Result r = run(args, env);
      expect_done(r);
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 25);
      ASSERT_EQ(r.out.back(), '\n');
      for (size_t i = 0; i < r.out.size(); ++i) {
        // Escape is 0x1B and so below 0x20, which means this one comparison rules out colour
        // sequences along with every other control byte except the newline.
        unsigned char b = static_cast<unsigned char>(r.out[i]);
        ASSERT_TRUE(b >= 0x20 || b == '\n') << "control byte " << int(b) << " at " << i;
      }
      vt::Screen v(80, 26);
      show_in(v, r.out);
      ASSERT_NO_FATAL_FAILURE(expect_glyphs_shown(v, s));
      for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) ASSERT_FALSE(v.cell(col, row).blink) << cell_name(col, row);
    }
  }
}

TEST_F(EndoomTool, ShowThatCannotWriteItsOutputFails) {
  write_file(dir / "pic.bin", screen(1));
  // Linux's /dev/full accepts being opened but fails each write for lack of space. A command that
  // didn't check its writes, down to the final flush, would still exit with 0.
  RunOptions full = here;
  full.stdout_path = "/dev/full";
  Result r = endoom({"show", "pic.bin"}, full);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
}

// ---- export -----------------------------------------------------------------

struct ArtCell {
  // The defaults describe a cell that was never drawn: a blank in light grey on black. A hole in
  // the art therefore shows up as a mismatch wherever the screen has something else.
  uint8_t ch = ' ';
  int fg = 7, bg = 0;  // ANSI colour numbers, fg 8-15 with intensity
  bool blink = false;
};

// An ANSI art viewer as the common ones read a file: LF goes down a row,
// CR is ignored, SUB ends the art, ESC [ ... m sets colours as ANSI.SYS
// does, ESC [ s and ESC [ u save and restore the position; every other
// byte is drawn as its glyph. After the 80th column some viewers wrap at
// once, others only when the next character comes.
std::vector<ArtCell> view_ansi_art(const Bytes& file, bool wrap_at_once, int& rows_used) {
  // The grid has room for 60 rows although the art should use 25. Art that runs too long is then
  // seen in `rows_used` instead of writing outside the grid, and rows past 60 are counted but not
  // stored.
  std::vector<ArtCell> grid(80 * 60);
  int col = 0, row = 0, saved_col = 0, saved_row = 0, fg = 7, bg = 0;
  bool bold = false, blink = false;
  rows_used = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    uint8_t b = file[i];
    // The late wrap: the column can be 80 here only when `wrap_at_once` is false, and whichever
    // byte comes next triggers it, an escape included. It also keeps `col` below 80 for the grid
    // index further down.
    if (col == 80) {
      col = 0;
      ++row;
    }
    // What follows SUB is the SAUCE record, which must not be drawn as if it were part of the
    // picture.
    if (b == 0x1A) break;
    if (b == '\n') {
      col = 0;
      ++row;
    } else if (b == '\r') {
    } else if (b == 0x1B && i + 1 < file.size() && file[i + 1] == '[') {
      // Finds the letter that closes the sequence. The text between the bracket and that letter is
      // the parameter list, so ESC [ 0;1;31 m gives "0;1;31" and the final letter m.
      size_t end = i + 2;
      while (end < file.size() && !std::isalpha(file[end])) ++end;
      std::string params(file.begin() + static_cast<long>(i) + 2, file.begin() + static_cast<long>(end));
      char final = static_cast<char>(file[end]);
      if (final == 's') {
        saved_col = col;
        saved_row = row;
      } else if (final == 'u') {
        // Restoring is what makes a full row followed by a line feed come out right. After 80
        // cells on row 0 the wrap has moved to row 1, and a line feed would go on to row 2. Going
        // back to a position saved on row 0 first makes it land on row 1.
        col = saved_col;
        row = saved_row;
      } else if (final == 'm') {
        size_t p = 0;
        // The `<=` lets an empty list through once: ESC [ m yields one empty piece, which `atoi`
        // turns into 0, a reset. "1;31" gives 1 and then 31, after which `p` is past the end.
        while (p <= params.size()) {
          size_t q = params.find(';', p);
          if (q == std::string::npos) q = params.size();
          int v = std::atoi(params.substr(p, q - p).c_str());
          // A reset also drops blinking and intensity. Anything a row still needs after it must be
          // set again, in the same sequence or a later one.
          if (v == 0) fg = 7, bg = 0, bold = false, blink = false;
          if (v == 1) bold = true;
          if (v == 5) blink = true;
          if (v >= 30 && v <= 37) fg = v - 30;
          if (v >= 40 && v <= 47) bg = v - 40;
          p = q + 1;
        }
      }
      i = end;
    } else {
      // Intensity is added when the cell is drawn, not when the colour is set, so "1;31" and
      // "31;1" both give 9. The largest index is 59 * 80 + 79 = 4799, the last cell of the grid.
      if (row < 60) grid[static_cast<size_t>(row * 80 + col)] = ArtCell{b, fg + (bold ? 8 : 0), bg, blink};
      rows_used = std::max(rows_used, row + 1);
      if (++col == 80 && wrap_at_once) {
        col = 0;
        ++row;
      }
    }
  }
  return grid;
}

// Checks the exported file in three passes: the record at its end, then the raw bytes of the art,
// and last the picture that a viewer makes of them. The screen from `all_values_screen` brings in
// the bytes that viewers would act on.
TEST_F(EndoomTool, ExportWritesAnsiArtThatViewersShowAsTheScreen) {
  Bytes s = all_values_screen();
  write_file(dir / "pic.bin", s);
  // The fixed SOURCE_DATE_EPOCH pins the record's date field, which would otherwise change with
  // the day the test runs.
  Result r = run(
      {"export", "pic.bin", "-o", "pic.ans", "--title", "Exit screen", "--author", "Someone", "--group", "The Group"},
      {{"SOURCE_DATE_EPOCH", "1700000000"}});
  EXPECT_EQ(r.status, 0) << r.err;
  // Eight cells each of 0, 7, 8, 9, 10, 13, 26 and 27 were written as look-alikes.
  EXPECT_EQ(r.err, "endoom: pic.ans: 64 cells hold a byte that ANSI viewers act on (0, 7, 8, 9, 10, 13, 26, 27), "
                   "written as its look-alike glyph\n");
  Bytes file = read_file(dir / "pic.ans");
  // 129 is the SUB byte plus the 128-byte record. It has to be a fatal check, since the iterators
  // below reach back that far from the end and would leave a shorter file.
  ASSERT_GT(file.size(), 129u);

  // The SAUCE record, field by field.
  Bytes rec(file.end() - 128, file.end());
  // The art's length counts neither SUB nor the record. The same number must stand in the record's
  // own size field, checked below at offset 90.
  size_t art_size = file.size() - 129;
  EXPECT_EQ(file[art_size], 0x1A);
  auto text = [&rec](size_t at, size_t n) {
    return std::string(rec.begin() + static_cast<long>(at), rec.begin() + static_cast<long>(at + n));
  };
  // Puts `n` bytes together with the lowest first: the bytes 50 00 at offset 96 give 0x50 = 80,
  // the width. The result is 32 bits wide, so `n` may be at most 4.
  auto le = [&rec](size_t at, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(rec[at + i]) << (8 * i);
    return v;
  };
  EXPECT_EQ(text(0, 7), "SAUCE00");
  // Text fields are padded with spaces to their full width: 11 letters and 24 spaces make 35. The
  // font name at offset 106 is padded with zero bytes instead, 7 + 15 = 22.
  EXPECT_EQ(text(7, 35), "Exit screen" + std::string(24, ' '));
  EXPECT_EQ(text(42, 20), "Someone" + std::string(13, ' '));
  EXPECT_EQ(text(62, 20), "The Group" + std::string(11, ' '));
  EXPECT_EQ(text(82, 8), "20231114");
  EXPECT_EQ(le(90, 4), art_size);
  EXPECT_EQ(rec[94], 1);  // Character
  EXPECT_EQ(rec[95], 1);  // ANSi
  EXPECT_EQ(le(96, 2), 80u);
  EXPECT_EQ(le(98, 2), 25u);
  EXPECT_EQ(le(100, 4), 0u);
  EXPECT_EQ(rec[104], 0);     // no comments
  EXPECT_EQ(rec[105], 0x0C);  // blink, 9-pixel letters, legacy aspect
  EXPECT_EQ(text(106, 22), std::string("IBM VGA") + std::string(15, '\0'));

  // The art: one CR LF per row, and no byte a viewer acts on except those.
  Bytes art(file.begin(), file.begin() + static_cast<long>(art_size));
  int crlf = 0;
  for (size_t i = 0; i < art.size(); ++i) {
    // CR and escape are missing from the forbidden bytes below because the first two branches deal
    // with them. A line feed without a CR in front does reach the last branch and fails there.
    // `at` throws if the art stops in the middle of a pair or a sequence.
    uint8_t b = art[i];
    if (b == '\r') {
      ASSERT_EQ(art.at(i + 1), '\n') << i;
      ++crlf;
      ++i;
    } else if (b == 0x1B) {
      ASSERT_EQ(art.at(i + 1), '[') << i;
      while (!std::isalpha(art.at(i))) ++i;
      ASSERT_TRUE(art[i] == 'm' || art[i] == 's' || art[i] == 'u') << i;
    } else {
      ASSERT_TRUE(b != 7 && b != 8 && b != 9 && b != 10 && b != 26 && b != 0) << "byte " << int(b) << " at " << i;
    }
  }
  EXPECT_EQ(crlf, 25);
  EXPECT_EQ(art.end()[-2], '\r');
  EXPECT_EQ(art.end()[-1], '\n');

  // As art viewers show it, whichever way they wrap: exactly the 25 rows
  // of the screen.
  for (bool wrap_at_once : {false, true}) {
    SCOPED_TRACE(wrap_at_once ? "wrapping at once" : "wrapping on the next character");
    int rows_used = 0;
    std::vector<ArtCell> grid = view_ansi_art(file, wrap_at_once, rows_used);
    EXPECT_EQ(rows_used, 25);
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        SCOPED_TRACE(cell_name(col, row));
        uint8_t ch = s[static_cast<size_t>(row * 80 + col) * 2], attr = s[static_cast<size_t>(row * 80 + col) * 2 + 1];
        const ArtCell& cell = grid[static_cast<size_t>(row * 80 + col)];
        // Bytes that a viewer would act on were written as another glyph, so the character is
        // compared through `look_alike`. The attribute gets no such allowance and must match
        // exactly.
        ASSERT_EQ(cell.ch, look_alike(ch));
        ASSERT_EQ(cell.fg, kAnsiOfPc[attr & 15]);
        ASSERT_EQ(cell.bg, kAnsiOfPc[(attr >> 4) & 7]);
        ASSERT_EQ(cell.blink, (attr & 0x80) != 0);
      }
    }
  }
}

TEST_F(EndoomTool, ExportDatesTheRecordTodayAndLeavesBlankFields) {
  write_file(dir / "pic.bin", screen(1));
  // Uses the local time zone, so near midnight the answer may differ from the UTC date.
  auto today = [] {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char d[16];
    std::strftime(d, sizeof d, "%Y%m%d", &t);
    return std::string(d);
  };
  // The day is taken before and after the run, and either is accepted, because midnight may pass
  // while the command works.
  std::string before = today();
  // SOURCE_DATE_EPOCH is removed outright. A build environment often sets it, and the record would
  // then not carry today's date.
  Result r = run({"export", "pic.bin", "-o", "pic.ans"}, {{"SOURCE_DATE_EPOCH", std::nullopt}});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string after = today();
  Bytes file = read_file(dir / "pic.ans");
  std::string date(file.end() - 128 + 82, file.end() - 128 + 90);
  EXPECT_TRUE(date == before || date == after) << date;
  // Title, author and group stand side by side from offset 7 to 81: 35 + 20 + 20 = 75 characters,
  // all blank when no option names them.
  EXPECT_EQ(std::string(file.end() - 128 + 7, file.end() - 128 + 82), std::string(75, ' '));
}

// ---- failures: their status, a message, nothing written ------------------

class EndoomFailure : public EndoomTool, public ::testing::WithParamInterface<FailCase> {};

// Sets up the same folder for each case, so a row in the tables below needs just its arguments,
// status and message. A new case can use any of these files, but adding one here changes the
// folder for all of them.
TEST_P(EndoomFailure, GivesItsStatusAMessageAndWritesNothing) {
  const FailCase& c = GetParam();
  write_file(dir / "mod.wad", build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"MAP01", {}}}));
  write_file(dir / "plain.wad", build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"MAP01", {}}}));
  Bytes bad = build_wad("PWAD", {{"ENDOOM", screen(1)}});
  // Bytes 8 to 11 of the header hold the directory's offset. The file is 12 + 4000 + 16 = 4028
  // bytes long, so a directory said to start at 4028 has no room for its one entry.
  put_le32(bad, 8, static_cast<int64_t>(bad.size()));  // its directory past the end
  write_file(dir / "bad.wad", bad);
  write_file(dir / "pic.bin", screen(2));
  // This file and the next miss the screen size by one byte on either side, which catches a check
  // that accepts "at least" or "at most" 4000.
  write_file(dir / "short.bin", Bytes(3999, 1));
  write_file(dir / "long.bin", Bytes(4001, 1));
  write_file(dir / "notes.txt", bytes_of("hello\n"));
  write_file(dir / "taken.bin", bytes_of("keep me"));
  fs::create_directory(dir.path() / "folder");
  // A dangling link takes up its name although it leads nowhere. An existence test that follows
  // links would report the name as free, and the write would then create "nowhere".
  symlink("nowhere", (dir / "dangling.bin").c_str());
  expect_refused(c.args, c.status, c.message);
}

// Mistakes that can be judged from the arguments alone. Lump names fail here for length
// (TOOLONGNAME has 11 letters, 8 fit) and for characters such as a dot, slash or space. The title
// of 36 letters is one over its 35-byte field in the record.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, EndoomFailure,
    ::testing::Values(
        FailCase{"NoCommand", {}, kCommandLine, "no command given"},
        FailCase{"UnknownCommand", {"frobnicate", "mod.wad"}, kCommandLine, "unknown command 'frobnicate'"},
        FailCase{"HelpAfterDoubleDashIsAName", {"--", "--help"}, kCommandLine, "unknown command '--help'"},
        FailCase{"UnknownOption", {"list", "--bogus", "mod.wad"}, kCommandLine, "unknown option '--bogus'"},
        FailCase{"OutputWithoutAName", {"extract", "mod.wad", "-o"}, kCommandLine, "-o needs a value"},
        FailCase{"EmptyOutputName", {"extract", "mod.wad", "-o", ""}, kCommandLine, "-o needs a file name"},
        FailCase{"TwoOutputs", {"extract", "mod.wad", "-o", "a.bin", "-o", "b.bin"}, kCommandLine, "only one -o"},
        FailCase{"ListWithoutAFile", {"list"}, kCommandLine, "list: missing arguments"},
        FailCase{"ListTooMany", {"list", "mod.wad", "pic.bin"}, kCommandLine, "list: too many arguments"},
        FailCase{"ListTakesNoOutput", {"list", "mod.wad", "-o", "x.bin"}, kCommandLine, "takes no -o"},
        FailCase{"ListTakesNoPrint", {"list", "mod.wad", "--print"}, kCommandLine, "list takes no --print"},
        FailCase{"ExtractNoLumpName", {"extract", "mod.wad", "TOOLONGNAME"}, kCommandLine, "is not a lump name"},
        // The command line is looked at before any file.
        FailCase{"ExtractNoLumpNameFromAMissingFile",
                 {"extract", "nothere.wad", "A.B"},
                 kCommandLine,
                 "'A.B' is not a lump name"},
        FailCase{"InsertWithoutAScreen", {"insert", "mod.wad"}, kCommandLine, "insert: missing arguments"},
        FailCase{"InsertNoLumpName", {"insert", "mod.wad", "pic.bin", "END/OOM"}, kCommandLine, "is not a lump name"},
        FailCase{"InsertNoLumpNameWithMissingFiles",
                 {"insert", "nothere.wad", "nothere.bin", "END OOM"},
                 kCommandLine,
                 "is not a lump name"},
        FailCase{"InsertTakesNoOutput", {"insert", "mod.wad", "pic.bin", "-o", "x.wad"}, kCommandLine, "takes no -o ("},
        FailCase{"PackWithoutOutput", {"pack", "pic.bin"}, kCommandLine, "pack: missing -o"},
        FailCase{
            "PackNoLumpName", {"pack", "pic.bin", "-o", "new.wad", "SEVEN.LMP"}, kCommandLine, "is not a lump name"},
        FailCase{"ShowTakesNoForce", {"show", "pic.bin", "--force"}, kCommandLine, "takes no -o or --force"},
        FailCase{"ExportWithoutOutput", {"export", "pic.bin"}, kCommandLine, "export: missing -o"},
        FailCase{"ExportLongTitle",
                 {"export", "pic.bin", "-o", "new.ans", "--title", std::string(36, 'x')},
                 kCommandLine,
                 "--title is longer than 35 characters"},
        FailCase{"ExportControlInAuthor",
                 {"export", "pic.bin", "-o", "new.ans", "--author", "a\tb"},
                 kCommandLine,
                 "printable ASCII"},
        FailCase{"TitleForAnotherCommand",
                 {"pack", "pic.bin", "-o", "new.wad", "--title", "x"},
                 kCommandLine,
                 "takes no --title"}),
    [](const auto& p) { return std::string(p.param.name); });

// Mistakes that show only once the files are looked at. Inserting over PLAYPAL or the empty MAP01
// is refused for want of --force, unlike the odd-sized ENDOOM of the insert suite: a lump without
// a screen's name and of another size is presumably there for something else.
INSTANTIATE_TEST_SUITE_P(
    Files, EndoomFailure,
    ::testing::Values(
        FailCase{"ListMissingFile", {"list", "nothere.wad"}, kFiles, "'nothere.wad': no such file"},
        FailCase{"ListADirectory", {"list", "folder"}, kFiles, "'folder': not a regular file"},
        FailCase{"ListNotAWad", {"list", "notes.txt"}, kFiles, "not a WAD (it does not start with IWAD or PWAD)"},
        FailCase{"ListAScreenFile", {"list", "pic.bin"}, kFiles, "a 4000-byte file is a screen, not a WAD"},
        FailCase{"ListADamagedWad", {"list", "bad.wad"}, kFiles, "'bad.wad': damaged WAD: its directory"},
        FailCase{"ExtractMissingFile", {"extract", "nothere.wad"}, kFiles, "no such file"},
        FailCase{"ExtractLumpNotFound", {"extract", "mod.wad", "MAP99"}, kFiles, "no lump named MAP99"},
        FailCase{"ExtractLumpOfOtherSize",
                 {"extract", "mod.wad", "playpal"},
                 kFiles,
                 "PLAYPAL is 3 bytes, not a 4000-byte screen"},
        FailCase{"ExtractWithoutAScreenLump", {"extract", "plain.wad"}, kFiles, "no text-screen lump in plain.wad"},
        FailCase{"ExtractOverAFile", {"extract", "mod.wad", "-o", "taken.bin"}, kFiles, "'taken.bin' already exists"},
        FailCase{"ExtractOverADanglingLink", {"extract", "mod.wad", "-o", "dangling.bin"}, kFiles, "already exists"},
        FailCase{"ExtractIntoAMissingFolder",
                 {"extract", "mod.wad", "-o", "no/such/out.bin"},
                 kFiles,
                 "'no/such/out.bin': cannot be created"},
        FailCase{"ExtractNonWad", {"extract", "notes.txt"}, kFiles, "not a WAD"},
        FailCase{
            "InsertShortScreen", {"insert", "mod.wad", "short.bin"}, kFiles, "exactly 4000 bytes, this file has 3999"},
        FailCase{"InsertLongScreen", {"insert", "mod.wad", "long.bin"}, kFiles, "this file has 4001"},
        FailCase{"InsertMissingScreen", {"insert", "mod.wad", "nothere.bin"}, kFiles, "'nothere.bin': no such file"},
        FailCase{"InsertIntoAMissingWad", {"insert", "nothere.wad", "pic.bin"}, kFiles, "'nothere.wad': no such file"},
        FailCase{"InsertIntoNonWad", {"insert", "notes.txt", "pic.bin"}, kFiles, "not a WAD"},
        FailCase{"InsertIntoAScreenFile", {"insert", "pic.bin", "pic.bin"}, kFiles, "a 4000-byte file is a screen"},
        FailCase{"InsertIntoADamagedWad", {"insert", "bad.wad", "pic.bin"}, kFiles, "damaged WAD"},
        FailCase{"InsertOverAPalette", {"insert", "mod.wad", "pic.bin", "PLAYPAL"}, kFiles, "lump PLAYPAL is 3 bytes"},
        FailCase{"InsertOverAMapMarker", {"insert", "mod.wad", "pic.bin", "map01"}, kFiles, "lump MAP01 is 0 bytes"},
        FailCase{"PackOverAFile", {"pack", "pic.bin", "-o", "taken.bin"}, kFiles, "already exists"},
        FailCase{
            "PackOverAFolder", {"pack", "pic.bin", "-o", "folder", "--force"}, kFiles, "'folder': not a regular file"},
        FailCase{"PackShortScreen", {"pack", "short.bin", "-o", "new.wad"}, kFiles, "exactly 4000 bytes"},
        FailCase{"PackMissingScreen", {"pack", "nothere.bin", "-o", "new.wad"}, kFiles, "'nothere.bin': no such file"},
        FailCase{"ShowMissingFile", {"show", "nothere.bin"}, kFiles, "no such file"},
        FailCase{"ShowNeitherScreenNorWad", {"show", "short.bin"}, kFiles, "neither a 4000-byte screen nor a WAD"},
        FailCase{"ShowLumpNotFound", {"show", "mod.wad:NOPE"}, kFiles, "no lump named NOPE"},
        FailCase{"ShowLumpOfOtherSize", {"show", "mod.wad:playpal"}, kFiles, "not a 4000-byte screen"},
        FailCase{"ShowWadWithoutAScreen", {"show", "plain.wad"}, kFiles, "no text-screen lump in plain.wad"},
        FailCase{"ShowADamagedWad", {"show", "bad.wad"}, kFiles, "damaged WAD"},
        FailCase{"ExportOverAFile", {"export", "pic.bin", "-o", "taken.bin"}, kFiles, "already exists"},
        FailCase{"ExportWadWithoutAScreen",
                 {"export", "plain.wad", "-o", "new.ans"},
                 kFiles,
                 "no text-screen lump in plain.wad"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- damaged WADs -----------------------------------------------------------

struct DamageCase {
  // One way to break a WAD, and a piece of the message that must name the trouble.
  const char* name;
  // A plain function pointer, so the lambdas below may not capture anything. It edits the bytes in
  // place and may also shorten them.
  void (*damage)(Bytes& wad);  // on a two-lump PWAD: PLAYPAL (3 bytes), then ENDOOM
  const char* reason;
  friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

// The two-lump PWAD's directory starts at 12 + 3 + 4000.
constexpr size_t kDir = 4015;

class EndoomDamagedWad : public EndoomTool, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(EndoomDamagedWad, EveryCommandRefusesItCleanly) {
  const DamageCase& c = GetParam();
  Bytes wad = build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}});
  // The cases write at fixed places: PLAYPAL's entry is at `kDir` and ENDOOM's at `kDir + 16`,
  // each with its offset first, its size at +4 and its name at +8. This stops the test if the
  // layout ever shifts and those edits would hit other bytes.
  ASSERT_EQ(wad.size(), kDir + 32);
  c.damage(wad);
  write_file(dir / "bad.wad", wad);
  write_file(dir / "pic.bin", screen(2));
  auto before = dir.snapshot();
  // The whole directory has to be checked before a lump is used. Several cases damage only
  // PLAYPAL's entry, and asking for ENDOOM by name must still be refused.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list", "bad.wad"},
                                               {"extract", "bad.wad", "-o", "out.bin"},
                                               {"extract", "bad.wad", "ENDOOM", "-o", "out.bin"},
                                               {"insert", "bad.wad", "pic.bin"},
                                               {"show", "bad.wad"},
                                               {"show", "bad.wad:ENDOOM"},
                                               {"export", "bad.wad", "-o", "out.ans"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    Result r = run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    // Output must stay empty, so `list` may not print its first lines and then stumble over a bad
    // entry further down.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    // Covers both sides at once: no out.bin or out.ans appears, and bad.wad itself is not altered
    // by the insert.
    EXPECT_EQ(dir.snapshot(), before);
  }
}

// The intact file has 4047 bytes. A directory at 4023 would end at 4055, and ENDOOM at 15 with
// size 4033 would end at 4048, one byte too far. The huge count tests the arithmetic: 0x7FFFFFFF
// entries of 16 bytes, cut to 32 signed bits, come to -16, which would seem to fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndoomDamagedWad,
    ::testing::Values(
        DamageCase{"HeaderCutShort", [](Bytes& w) { w.resize(8); }, "the header is cut short"},
        DamageCase{"OnlyTheMagic", [](Bytes& w) { w.resize(4); }, "the header is cut short"},
        DamageCase{"NotAWadMagic", [](Bytes& w) { w[3] = 'X'; }, "does not start with IWAD or PWAD"},
        DamageCase{"DirectoryPastTheEnd", [](Bytes& w) { put_le32(w, 8, kDir + 8); }, "runs past the end of the file"},
        DamageCase{"FileCutInsideTheDirectory", [](Bytes& w) { w.resize(kDir + 20); }, "runs past the end of the file"},
        DamageCase{"HugeCount", [](Bytes& w) { put_le32(w, 4, 0x7FFFFFFF); }, "runs past the end of the file"},
        DamageCase{"NegativeCount", [](Bytes& w) { put_le32(w, 4, -1); }, "negative lump count -1"},
        DamageCase{"NegativeDirectoryOffset", [](Bytes& w) { put_le32(w, 8, -16); }, "negative directory offset -16"},
        DamageCase{"LumpPastTheEnd", [](Bytes& w) { put_le32(w, kDir + 16 + 4, 4033); }, "lump 2 (ENDOOM"},
        DamageCase{"LumpStartsPastTheEnd", [](Bytes& w) { put_le32(w, kDir, 99999); }, "lump 1 (PLAYPAL, offset 99999"},
        DamageCase{"NegativeLumpOffset", [](Bytes& w) { put_le32(w, kDir + 16, -4); }, "lies outside the file"},
        DamageCase{"NegativeLumpSize", [](Bytes& w) { put_le32(w, kDir + 4, -3); }, "lies outside the file"},
        DamageCase{"LumpEndBeyond32Bits",
                   [](Bytes& w) {
                     // Offset and size are each valid positive 32-bit numbers, but their sum is
                     // 0xFFFFFFE0. Wrapped to a signed 32-bit value that is -32, which would pass
                     // a simple "ends before the end of the file" test.
                     put_le32(w, kDir + 16, 0x7FFFFFF0);
                     put_le32(w, kDir + 20, 0x7FFFFFF0);
                   },
                   "lies outside the file"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- input and output failures: status 1 ---------------------------------

TEST_F(EndoomTool, AWadThatCannotBeWrittenIsLeftAsItWas) {
  Bytes wad = build_wad("PWAD", {{"ENDOOM", screen(1)}});
  write_file(dir / "pic.bin", screen(2));
  fs::create_directory(dir.path() / "locked");
  for (const std::string name : {"ro.wad", "locked/in.wad"}) {
    SCOPED_TRACE(name);
    // Both files have to be written before the modes change, because nothing can be created in a
    // folder set to 0555 by an ordinary user.
    write_file(dir / name, wad);
  }
  chmod((dir / "ro.wad").c_str(), 0444);
  // The file in here stays writable itself, and it is the folder that forbids new entries. That
  // covers a command that prepares its new file next to the old one, whereas ro.wad covers a file
  // that may not be written.
  chmod((dir / "locked").c_str(), 0555);
  for (const std::string name : {"ro.wad", "locked/in.wad"}) {
    SCOPED_TRACE(name);
    Result r = run({"insert", name, "pic.bin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot be written (it is unchanged)"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(dir / name), wad);
  }
  // An output over a read-only file, or in a folder that is not there.
  write_file(dir / "ro.bin", bytes_of("keep"));
  chmod((dir / "ro.bin").c_str(), 0444);
  // --force gives leave to replace an existing file, not to override its permissions.
  Result forced = run({"pack", "pic.bin", "-o", "ro.bin", "--force"});
  EXPECT_EQ(forced.status, 1) << forced.err;
  EXPECT_EQ(read_file(dir / "ro.bin"), bytes_of("keep"));
  // ro.wad can still be read at 0444, so the input is fine and the failure comes from the missing
  // output folder alone.
  Result nowhere = run({"extract", "ro.wad", "-o", "no/such/dir/out.bin"});
  EXPECT_EQ(nowhere.status, 1) << nowhere.err;
  EXPECT_NE(nowhere.err.find("cannot be created"), std::string::npos) << nowhere.err;
}

// An output that can't be written says why, with --force as without it.
TEST_F(EndoomTool, AnOutputThatCannotBeWrittenSaysWhy) {
  write_file(dir / "pic.bin", screen(2));
  write_file(dir / "plain.txt", bytes_of("a file, not a folder"));
  write_file(dir / "ro.bin", bytes_of("keep"));
  // The system lets root write to a file of any mode, so when run as root the mode alone would not
  // stop the write.
  chmod((dir / "ro.bin").c_str(), 0444);  // refused even to root
  // `reason` is the system's own text for the error, so the message has to pass on the real cause
  // and not just say that writing failed.
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"pack", "pic.bin", "-o", "plain.txt/new.wad", "--force"}, "Not a directory"},
      {{"pack", "pic.bin", "-o", "plain.txt/new.wad"}, "Not a directory"},
      {{"import", "pic.bin", "-o", "ro.bin", "--force"}, "Permission denied"},
  };
  for (const Case& c : cases) {
    // `args[3]` is the value after -o. Two cases share the same path, and the suffix tells them
    // apart.
    SCOPED_TRACE(c.args[3] + (c.args.size() > 4 ? " --force" : ""));
    auto before = dir.snapshot();
    Result r = run(c.args);
    EXPECT_EQ(r.status, kFiles);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(dir.snapshot(), before);
  }
}

// Needs a file system that is really full, so it mounts a tiny one of its own in the test folder
// and skips where that isn't permitted.
TEST_F(EndoomTool, AFullFileSystemSaysSoWithForceAsWithout) {
  fs::create_directory(dir.path() / "full");
  const std::string at = dir / "full";
  if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
    GTEST_SKIP() << "a small tmpfs can't be mounted here (" << std::strerror(errno) << "); that needs root";
  }
  // Has to be written before the filler below takes the remaining space.
  write_file(dir / "full/old.bin", screen(1));
  {
    // Writes blocks until one fails or comes up short, which is the sign that the 64k are used up.
    // If the file can't be opened, the loop and the close are both passed over.
    int fd = open((at + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    std::vector<char> block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
    }
    if (fd >= 0) close(fd);
  }
  write_file(dir / "pic.bin", screen(2));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"pack", "pic.bin", "-o", "full/new.wad"},
                                               {"pack", "pic.bin", "-o", "full/old.bin", "--force"}}) {
    SCOPED_TRACE(args[3]);
    Result r = run(args);
    EXPECT_EQ(r.status, kFiles);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  }
  // The --force run failed, so the old screen must still be whole. Emptying the file before the
  // new contents had been stored would lose it.
  EXPECT_EQ(read_file(dir / "full/old.bin"), screen(1));
  // Neither a partial new.wad nor a temporary file may stay behind.
  EXPECT_EQ(support::names_in(dir / "full"), (std::set<std::string>{"filler", "old.bin"}));
  // The mount must go before the test folder can be cleaned up, so the checks since mounting are
  // non-fatal ones that can't return early. MNT_DETACH takes it away even if something still holds
  // it open.
  EXPECT_EQ(umount2(at.c_str(), MNT_DETACH), 0);
}

// ---- names are passed as they are ------------------------------------------

TEST_F(EndoomTool, NamesReachTheFileSystemUntouched) {
  // Spaces, quotes and shell syntax in a name do nothing but name a file.
  const std::string odd = "-My Mod;$(touch PWNED) `touch PWNED` 'x'.WAD";
  write_file(dir / "pic.bin", screen(4));
  // The name starts with a dash, yet straight after -o it is taken as that option's value. As an
  // argument on its own it needs the `--` in front, as in the two runs below.
  expect_done(run({"pack", "pic.bin", "-o", odd}));
  // 12 bytes of header, 4000 of screen and 16 for the one directory entry.
  EXPECT_EQ(read_file(dir / odd).size(), 4028u);
  Result listed = run({"list", "--", odd});
  expect_done(listed);
  EXPECT_EQ(listed.out.rfind(odd + ": PWAD, 1 lump\n", 0), 0u) << listed.out;
  expect_done(run({"extract", "-o", "Out File.Bin", "--", odd, "endoom"}));
  EXPECT_EQ(read_file(dir / "Out File.Bin"), screen(4));
  auto files = dir.snapshot();
  // The three are pic.bin, the oddly named WAD and "Out File.Bin". A shell that ran the commands
  // hidden in the name would have added PWNED.
  EXPECT_EQ(files.size(), 3u);
  EXPECT_EQ(files.count("PWNED"), 0u);
}

// ---- names in messages ------------------------------------------------------

// A name may hold any byte; printed on the user's terminal it must not set
// its title or clear its screen, so its control bytes come out as \xNN.
const std::string kMissing = "a\x1b]0;x\x07.bin";
// The doubled backslashes make this the printed text: a backslash, an x and two upper-case hex
// digits.
const std::string kMissingShown = "a\\x1B]0;x\\x07.bin";
// In these literals a hex escape runs on for as long as hex digits follow. It ends here because
// "[" is not one; a name with a letter from a to f right after the escape would have to be split
// into two strings.
const std::string kWad = "m\x1b[2J.wad", kWadShown = "m\\x1B[2J.wad";
const std::string kPlain = "p\x1b[2J.wad", kPlainShown = "p\\x1B[2J.wad";
const std::string kTaken = "t\x1b[2J.bin", kTakenShown = "t\\x1B[2J.bin";

struct NameCase {
  // One command line with a control byte in some name, its status, and the escaped form that must
  // appear in what it prints.
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string printed;  // part of standard error (a failure) or output (0)
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class EndoomNames : public EndoomTool, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EndoomNames, ArePrintedWithTheirControlBytesEscaped) {
  const NameCase& c = GetParam();
  // These names really are created with their raw bytes, so escaping may change only what is
  // printed and never the name used to open a file. `kMissing` is left out, and the two cases that
  // write to it create it themselves.
  write_file(dir / kWad, build_wad("PWAD", {{"ENDOOM", screen(1)}}));
  write_file(dir / kPlain, build_wad("PWAD", {{"MAP01", {}}}));
  write_file(dir / kTaken, bytes_of("keep"));
  write_file(dir / "pic.bin", screen(2));
  Result r = run(c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  const std::string& printed = c.status == 0 ? r.out : r.err;
  EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
  // Both streams are searched, not just the one holding the expected text, so a raw byte can't
  // slip out through the other.
  for (const std::string* text : {&r.out, &r.err}) {
    for (char ch : *text) {
      unsigned char b = static_cast<unsigned char>(ch);
      ASSERT_TRUE(b >= 0x20 || b == '\n') << "raw byte " << int(b) << " in: " << *text;
    }
  }
}

// Covers the messages of successful runs as well as errors, since both echo names. Where the
// argument is a missing file with ":ENDOOM" behind it, the message names the file part alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndoomNames,
    ::testing::Values(
        NameCase{"ShowMissing", {"show", kMissing}, 1, "'" + kMissingShown + "': no such file"},
        NameCase{"ListMissing", {"list", kMissing}, 1, "'" + kMissingShown + "': no such file"},
        NameCase{"ExtractMissing", {"extract", kMissing}, 1, "'" + kMissingShown + "': no such file"},
        NameCase{"InsertMissingScreen", {"insert", kWad, kMissing}, 1, "'" + kMissingShown + "': no such file"},
        NameCase{"InsertIntoMissing", {"insert", kMissing, "pic.bin"}, 1, "'" + kMissingShown + "': no such file"},
        NameCase{"PackMissing", {"pack", kMissing, "-o", "new.wad"}, 1, "'" + kMissingShown + "': no such file"},
        NameCase{"ExportMissing", {"export", kMissing, "-o", "new.ans"}, 1, "'" + kMissingShown + "': no such file"},
        NameCase{"ShowMissingLumpOf", {"show", kMissing + ":ENDOOM"}, 1, "'" + kMissingShown + "': no such file"},
        NameCase{"ExtractOverAFile", {"extract", kWad, "-o", kTaken}, 1, "'" + kTakenShown + "' already exists"},
        NameCase{"ShowNoScreen", {"show", kPlain}, 1, "no text-screen lump in " + kPlainShown},
        NameCase{"ShowNoSuchLump", {"show", kWad + ":NOPE"}, 1, "'" + kWadShown + "': no lump named NOPE"},
        NameCase{"UnknownCommand", {kMissing}, 2, "unknown command '" + kMissingShown + "'"},
        NameCase{"UnknownOption", {"list", "--x\x1b[2J"}, 2, "unknown option '--x\\x1B[2J'"},
        NameCase{"NotALumpName", {"extract", kWad, "\x1b[2J"}, 2, "'\\x1B[2J' is not a lump name"},
        NameCase{"Listed", {"list", kWad}, 0, kWadShown + ": PWAD, 1 lump\n"},
        NameCase{
            "Extracted", {"extract", kWad, "-o", kMissing}, 0, "wrote ENDOOM of " + kWadShown + " to " + kMissingShown},
        NameCase{"Inserted", {"insert", kWad, "pic.bin"}, 0, "replaced ENDOOM in " + kWadShown},
        NameCase{"Packed", {"pack", "pic.bin", "-o", kMissing}, 0, "wrote " + kMissingShown + " holding ENDOOM"}),
    [](const auto& p) { return std::string(p.param.name); });

// A WAD of maps has no screen to show or take: the message says so, with
// the file's name as it was given.
TEST_F(EndoomTool, AWadWithoutATextScreenSaysSo) {
  write_file(dir / "maps.wad", build_wad("PWAD", {{"MAP01", {}}, {"THINGS", Bytes(20, 1)}}));
  auto before = dir.snapshot();
  for (const std::vector<std::string>& args : {std::vector<std::string>{"show", "maps.wad"},
                                               {"show", "--print", "maps.wad"},
                                               {"extract", "maps.wad"},
                                               {"export", "maps.wad", "-o", "maps.ans"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    Result r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Compares all of standard error, so an extra line or a second message fails too. The missing
    // default names are listed in the order in which they are tried.
    EXPECT_EQ(r.err, "endoom: no text-screen lump in maps.wad (no ENDOOM, ENDBOOM, ENDTEXT or ENDSTRF)\n");
    EXPECT_EQ(dir.snapshot(), before);
  }
}

// ---- names that are no regular file -----------------------------------------

// A FIFO would block the open until some writer came; a socket, a device
// or a directory holds no screen either. Every command refuses them at
// once.
TEST_F(EndoomTool, NamesThatAreNoRegularFileAreRefusedAtOnce) {
  write_file(dir / "mod.wad", build_wad("PWAD", {{"ENDOOM", screen(1)}}));
  write_file(dir / "pic.bin", screen(2));
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  // The second FIFO ends in .wad, so being refused can't depend on how the name ends.
  ASSERT_EQ(mkfifo((dir / "pipe.wad").c_str(), 0644), 0);
  fs::create_directory(dir.path() / "folder.wad");
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_path = dir / "sock";
  // `sun_path` is a small fixed array, and the path with its closing zero has to fit. A length
  // strictly below its size leaves room for the `size() + 1` bytes copied next.
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sock_path.c_str(), sock_path.size() + 1);
  // `bind` is what creates the socket's entry in the folder, so it must come before the snapshot.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  auto before = dir.snapshot();
  RunOptions quick = here;
  // A command that blocks on the FIFO would wait for ever, so it is given 5 seconds.
  quick.timeout_ms = 5000;
  for (const std::string name : {"pipe", "pipe.wad", "sock", "folder.wad", "/dev/null"}) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list", name},
                                                 {"extract", name, "-o", "out.bin"},
                                                 {"insert", name, "pic.bin"},
                                                 {"insert", "mod.wad", name},
                                                 {"pack", name, "-o", "out.wad"},
                                                 {"show", name},
                                                 {"show", name + ":ENDOOM"},
                                                 {"export", name, "-o", "out.ans"}}) {
      // `2 % args.size()` keeps the index in range: with two arguments it is 0 and repeats the
      // command, with more it is 2.
      SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2 % args.size()]);
      Result r = endoom(args, quick);
      // 128 + 9 is the usual status for a process ended by SIGKILL, here after the time ran out.
      // It is fatal because 5 names times 8 commands at 5 seconds each would otherwise take over
      // three minutes.
      ASSERT_NE(r.status, 128 + 9) << "still waiting after 5 seconds";
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
      EXPECT_EQ(dir.snapshot(), before);
    }
  }
  close(sock);
}

// ---- links in shared folders -------------------------------------------------

// Someone else's link in a sticky folder that anyone may write to is not
// followed by anything that writes, as the system would not follow it.
TEST_F(EndoomTool, SomeoneElsesLinkInASharedFolderIsNotWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const Bytes wad = build_wad("PWAD", {{"ENDOOM", screen(1)}});
  write_file(dir / "real.wad", wad);
  write_file(dir / "real.bin", bytes_of("keep"));
  write_file(dir / "pic.bin", screen(2));
  fs::create_directory(dir.path() / "shared");
  // The mode is set in a separate step, since a newly created folder has no sticky bit and loses
  // bits to the umask.
  ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
  for (const auto& [link, target] : std::vector<std::pair<std::string, std::string>>{
           {"shared/theirs.wad", dir / "real.wad"}, {"shared/theirs.bin", dir / "real.bin"}}) {
    // The targets are full paths, so the links lead to the real files although they lie one folder
    // deeper.
    ASSERT_EQ(symlink(target.c_str(), (dir / link).c_str()), 0);
    // `lchown` changes the owner of the link itself, where `chown` would follow it and give away
    // the real file.
    ASSERT_EQ(lchown((dir / link).c_str(), 65534, 65534), 0);
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"insert", "shared/theirs.wad", "pic.bin"},
        {"pack", "pic.bin", "-o", "shared/theirs.bin", "--force"},
        {"extract", "real.wad", "-o", "shared/theirs.bin", "--force"}}) {
    SCOPED_TRACE(args[0]);
    Result r = run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << r.err;
    // Both real files are checked after each command, whichever one it was aimed at, and so are
    // the links, which must not have been replaced by regular files either.
    EXPECT_EQ(read_file(dir / "real.wad"), wad);
    EXPECT_EQ(read_file(dir / "real.bin"), bytes_of("keep"));
    EXPECT_TRUE(fs::is_symlink(dir / "shared/theirs.wad"));
    EXPECT_TRUE(fs::is_symlink(dir / "shared/theirs.bin"));
  }
  // The user's own link there is written through.
  ASSERT_EQ(symlink((dir / "real.wad").c_str(), (dir / "shared/mine.wad").c_str()), 0);
  // Same folder and same target, only the link's owner differs. So it is the owner that decides,
  // and a rule that refused each link in a shared folder would fail here.
  expect_done(run({"insert", "shared/mine.wad", "pic.bin"}));
  Bytes after = read_file(dir / "real.wad");
  EXPECT_EQ(lump_bytes(after, directory_of(after).lumps.at(0)), screen(2));
}

}  // namespace
}  // namespace tools_test
