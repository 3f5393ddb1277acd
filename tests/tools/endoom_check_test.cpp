// `endoom check`: the lint of a screen (a table of cases, in-process), and
// the command as a user runs it on made WADs and on freedoom's, its JSON
// read back by python3.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/tools/tool_support.h"
#include "tools/screen_lint.h"

namespace tools_test {
namespace {

// A cell to put on a blank screen: column and row from 1.
struct Put {
  // Both count from 1, so col runs 1 to 80 and row 1 to 25. screen_with turns them into an offset
  // without a check, so a case must stay inside that range.
  int col, row;
  uint8_t glyph, attribute;
};

// Starts from a blank screen and overwrites only the cells given. When two entries name the same
// cell, the later one wins.
Bytes screen_with(const std::vector<Put>& cells) {
  Bytes s = blank_screen();
  for (const Put& p : cells) {
    // A cell is two bytes, glyph then attribute, and a row is 80 cells. Column 5, row 3 gives (2 *
    // 80 + 4) * 2 = 328, so its glyph is byte 328 and its attribute byte 329.
    size_t at = static_cast<size_t>(((p.row - 1) * 80 + p.col - 1) * 2);
    s[at] = p.glyph;
    s[at + 1] = p.attribute;
  }
  return s;
}

// Each finding as "kind N: ranges", in order.
std::vector<std::string> findings_of(const Bytes& screen) {
  std::vector<std::string> out;
  for (const endoom::Finding& f : endoom::lint_screen(screen.data())) {
    // The number counts cells, not ranges: a block of 3 by 3 cells reads "blink-unchanged 9:
    // 3,2-5,4", with nine cells in one range.
    std::string line = std::string(endoom::finding_id(f.kind)) + " " + std::to_string(f.cells) + ":";
    for (const endoom::CellRange& r : f.ranges) line += " " + endoom::range_text(r);
    out.push_back(line);
  }
  return out;
}

// One row of the table. `want` holds the lines findings_of must give, in order, and an empty list
// says that the lint must find nothing.
struct LintCase {
  const char* name;
  std::vector<Put> cells;
  std::vector<std::string> want;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name when it fails,
  // in place of a dump of the struct's bytes.
  friend void PrintTo(const LintCase& c, std::ostream* os) { *os << c.name; }
};

// Bit 7 of an attribute. It is or-ed onto a colour pair: kBlink | 0x47 is 0xC7, a blinking cell
// with foreground 7 on background 4.
constexpr uint8_t kBlink = 0x80;
// Glyph codes of code page 437, the character set of DOS text mode.
constexpr uint8_t kHLine = 0xC4, kVLine = 0xB3, kCorner = 0xDA, kDark = 0xB2, kFull = 0xDB;

// In an attribute the low four bits are the foreground and bits 4 to 6 the background. So 0x33 is
// colour 3 on 3 and hides a letter, while 0x4C is 12 on 4 and shows it. Ranges are expected from
// the top row down and from left to right, whatever order the cells were put in: 80,25 is put
// first below but reported after 1,25. Only runs of equal columns in adjacent rows join into a
// rectangle.
const LintCase kLintCases[] = {
    {"text in its colours and black on black blanks: nothing", {{1, 1, 'H', 0x1E}, {2, 1, ' ', 0x00}, {3, 1, 0, 0x00}}, {}},
    {"a blinking blank", {{5, 3, ' ', kBlink | 0x47}}, {"blink-unchanged 1: 5,3"}},
    {"blinking 0 and 255 side by side merge", {{10, 1, 0, kBlink | 0x1F}, {11, 1, 255, kBlink | 0x2A}},
     {"blink-unchanged 2: 10,1-11,1"}},
    {"a blinking letter that shows: nothing", {{1, 1, 'A', kBlink | 0x1E}}, {}},
    // Bright red on red: bit 3 makes them differ.
    {"a bright foreground on its dark twin: nothing", {{1, 1, 'A', kBlink | 0x4C}, {2, 1, 'B', 0x4C}}, {}},
    {"a blinking letter in its background's colour", {{7, 2, 'A', kBlink | 0x44}},
     {"blink-unchanged 1: 7,2", "invisible-text 1: 7,2"}},
    {"a still letter in its background's colour", {{80, 25, 'z', 0x33}, {1, 25, 0xDB, 0x00}},
     {"invisible-text 2: 1,25 80,25"}},
    {"a block of blinking blanks is one rectangle",
     {{3, 2, ' ', 0x87}, {4, 2, ' ', 0x87}, {5, 2, ' ', 0x87}, {3, 3, ' ', 0x87}, {4, 3, ' ', 0x87},
      {5, 3, ' ', 0x87}, {3, 4, ' ', 0x87}, {4, 4, ' ', 0x87}, {5, 4, ' ', 0x87}},
     {"blink-unchanged 9: 3,2-5,4"}},
    {"runs of other widths stay apart",
     {{1, 1, ' ', 0x87}, {2, 1, ' ', 0x87}, {3, 1, ' ', 0x87}, {1, 2, ' ', 0x87}, {2, 2, ' ', 0x87},
      {3, 2, ' ', 0x87}, {1, 3, ' ', 0x87}, {6, 1, ' ', 0x87}, {6, 2, ' ', 0x87}},
     {"blink-unchanged 9: 1,1-3,2 6,1-6,2 1,3"}},
    // C0-DF: text mode's 9th column copies the 8th, so lines join on DOS as
    // they do in 8-pixel cells.
    {"a horizontal line beside the next: nothing", {{1, 1, kHLine, 0x07}, {2, 1, kHLine, 0x07}}, {}},
    {"a corner beside a letter lit at its left: nothing", {{10, 5, kCorner, 0x07}, {11, 5, 'A', 0x07}}, {}},
    // B2 and DB: DOS's 9th column is the background after B2, none after DB's copy.
    {"a shade beside a full block", {{1, 1, kDark, 0x07}, {2, 1, kFull, 0x07}}, {"split-lines 1: 1,1"}},
    {"a run of shades", {{4, 2, kDark, 0x07}, {5, 2, kDark, 0x07}, {6, 2, kDark, 0x07}}, {"split-lines 2: 4,2-5,2"}},
    {"a shade beside a blank: nothing", {{1, 1, kDark, 0x07}, {2, 1, ' ', 0x07}}, {}},
    {"a shade at the right edge: nothing", {{80, 1, kDark, 0x07}}, {}},
    // Upper half beside lower half: lit edges, but in no common pixel row.
    {"edges lit in different pixel rows: nothing", {{1, 1, 0xDF, 0x07}, {2, 1, 0xDC, 0x07}}, {}},
    {"every kind at once, in order",
     {{1, 1, ' ', kBlink | 0x07}, {1, 2, 'x', 0x55}, {1, 3, kDark, 0x07}, {2, 3, kDark, 0x07}, {3, 3, kFull, 0x07}},
     {"blink-unchanged 1: 1,1", "invisible-text 1: 1,2", "split-lines 2: 1,3-2,3"}},
};

// Carries only the parameter; a case needs no directory or process, since lint_screen is called
// directly.
class Lint : public ::testing::TestWithParam<LintCase> {};

// Compares whole lists, so a finding too many, a wrong cell count or a changed order fails as well
// as a missing one.
TEST_P(Lint, FindsTheCellsItShould) { EXPECT_EQ(findings_of(screen_with(GetParam().cells)), GetParam().want); }

// Without a name generator the tests are numbered by position in the table, as the case names
// contain spaces and can't be test names. A case inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, Lint, ::testing::ValuesIn(kLintCases));

// The lines of `text` that start with `prefix`.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  // Keeps the order of the text and leaves the newline off each line. Empty text gives an empty
  // list.
  std::vector<std::string> found;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a newline still counts as a line.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Searching backwards from position 0 can match only at the start, so a prefix found later in
    // the line doesn't count.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
    // Steps over the newline. After an unterminated last line this is one past the size, which
    // ends the loop.
    at = end + 1;
  }
  return found;
}

// For a line that must occur exactly once. None or several is a failure that prints the whole
// text, but the test goes on: with none the result is "", so the caller's comparison fails too
// instead of reading an empty vector.
std::string line_of(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found = lines_starting(text, prefix);
  EXPECT_EQ(found.size(), 1u) << prefix << " in\n" << text;
  return found.empty() ? "" : found[0];
}

// Filler of a chosen length, for a lump or file whose size is what matters. Its bytes spell no WAD
// signature.
Bytes sized(size_t n) { return Bytes(n, 0x41); }

// A screen with exactly one finding, blink-unchanged at 4,2. Tests put it in the lump that should
// be linted and look for that place in the report.
const Bytes kBlinkingBlank = screen_with({{4, 2, ' ', kBlink | 0x07}});

class Check : public EndoomInDir {};

TEST_F(Check, APwadWithEndoomAndEndboomLeavesPrboomToChance) {
  // ENDBOOM comes before ENDOOM, and an empty MAP01 stands between them. The lump numbers below
  // therefore show that counting starts at 1 and takes in lumps that are no screens: ENDOOM is
  // lump 3.
  write_file(dir / "both.wad", build_wad("PWAD", {{"ENDBOOM", blank_screen()}, {"MAP01", {}}, {"ENDOOM", kBlinkingBlank}}));
  Result r = run({"check", "both.wad"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(line_of(r.out, "both.wad"), "both.wad: PWAD, 3 lumps, 2 text-screen lumps");
  EXPECT_EQ(line_of(r.out, "  ENDBOOM"), "  ENDBOOM      4000 bytes  lump 1");
  EXPECT_EQ(line_of(r.out, "  ENDOOM"), "  ENDOOM       4000 bytes  lump 3");
  EXPECT_EQ(line_of(r.out, "  PrBoom+:"), "  PrBoom+: ENDOOM or ENDBOOM, one at random each time it quits");
  EXPECT_EQ(line_of(r.out, "  DOOM under DOS:"), "  DOOM under DOS: ENDOOM; shown by default");
  EXPECT_EQ(line_of(r.out, "  GZDoom:"),
            "  GZDoom: ENDOOM; shown or hidden by default as its version has it: showendoom 1 shows it");
  EXPECT_EQ(line_of(r.out, "  Eternity:"), "  Eternity: ENDOOM; closed by itself after 10 s");
  EXPECT_EQ(line_of(r.out, "  dsda-doom:"), "  dsda-doom: ENDOOM; printed to the terminal");
  EXPECT_EQ(line_of(r.out, "Hidden by default:"), "Hidden by default: Odamex, UZDoom; by version: GZDoom");
  // Both are shown by someone, so both are linted.
  EXPECT_EQ(line_of(r.out, "Findings in ENDBOOM"), "Findings in ENDBOOM: none");
  // The heading ends at the colon when there is something to report, and each kind follows on a
  // line of its own. With nothing to report "none" stands on the heading's line.
  EXPECT_EQ(line_of(r.out, "Findings in ENDOOM"), "Findings in ENDOOM:");
  EXPECT_EQ(line_of(r.out, "  blink-unchanged"), "  blink-unchanged (1 cell): 4,2");
}

TEST_F(Check, ALumpNotOf4000BytesIsRefusedByGzdoomAndNotLinted) {
  // A wrong size is no error of the command: the status stays 0 and the report says what each port
  // makes of the lump.
  write_file(dir / "short.wad", build_wad("PWAD", {{"ENDOOM", sized(3000)}}));
  Result r = run({"check", "short.wad"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line_of(r.out, "  ENDOOM"), "  ENDOOM       3000 bytes  lump 1, not 4000 bytes");
  const std::string refused = "nothing: ENDOOM is 3000 bytes, and only a lump of exactly 4000 bytes is shown";
  // Only the start of the line is compared, up to the "; " after the reason. What follows about
  // the port's default is left open here.
  EXPECT_EQ(line_of(r.out, "  GZDoom:").rfind("  GZDoom: " + refused + "; ", 0), 0u) << r.out;
  EXPECT_EQ(line_of(r.out, "  UZDoom:").rfind("  UZDoom: " + refused + "; ", 0), 0u) << r.out;
  EXPECT_EQ(line_of(r.out, "  Chocolate Doom, Crispy Doom:"), "  Chocolate Doom, Crispy Doom: ENDOOM");
  EXPECT_EQ(line_of(r.out, "Findings in ENDOOM"), "Findings in ENDOOM: not checked: 3000 bytes, not a 4000-byte screen");
}

TEST_F(Check, OnlyTheShownOfSeveralLumpsOfANameIsLinted) {
  // This screen has a finding of its own, at 9,9. If the hidden lump were linted too, line_of
  // would meet two blink-unchanged lines below and fail.
  Bytes earlier = screen_with({{9, 9, ' ', kBlink | 0x07}});
  // Lumps of the same name are told apart by #1 and #2 in file order, and the later one hides the
  // earlier. The ENDBOOM between them is the only one of its name, so it gets no number.
  write_file(dir / "two.wad", build_wad("PWAD", {{"ENDOOM", earlier}, {"ENDBOOM", sized(10)}, {"ENDOOM", kBlinkingBlank}}));
  Result r = run({"check", "two.wad"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line_of(r.out, "  ENDOOM#1"), "  ENDOOM#1     4000 bytes  lump 1, hidden by a later lump");
  EXPECT_EQ(line_of(r.out, "  ENDOOM#2"), "  ENDOOM#2     4000 bytes  lump 3");
  EXPECT_EQ(line_of(r.out, "  PrBoom+:"), "  PrBoom+: ENDOOM#2 or ENDBOOM, one at random each time it quits");
  EXPECT_EQ(line_of(r.out, "  Helion:"), "  Helion: ENDOOM#2");
  EXPECT_TRUE(lines_starting(r.out, "Findings in ENDOOM#1").empty()) << r.out;
  EXPECT_EQ(line_of(r.out, "  blink-unchanged"), "  blink-unchanged (1 cell): 4,2");
}

TEST_F(Check, APwadWithoutEndoomLeavesTheIwadsAndEndtextToNone) {
  // Neither lump is an ENDOOM. PrBoom+ is left with ENDBOOM alone, so no random choice is
  // reported, and Helion falls back to the IWAD's screen.
  write_file(dir / "eb.wad", build_wad("PWAD", {{"ENDTEXT", blank_screen()}, {"ENDBOOM", blank_screen()}}));
  Result r = run({"check", "eb.wad"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line_of(r.out, "  ENDTEXT"), "  ENDTEXT      4000 bytes  lump 1, shown by none of the ports below");
  EXPECT_EQ(line_of(r.out, "  ENDBOOM"), "  ENDBOOM      4000 bytes  lump 2");
  EXPECT_EQ(line_of(r.out, "  PrBoom+:"), "  PrBoom+: ENDBOOM");
  EXPECT_EQ(line_of(r.out, "  Helion:"), "  Helion: no ENDOOM here: the IWAD's");
}

// A full path, so that which python3 runs doesn't depend on PATH.
const std::string kPython = "/usr/bin/python3";

// python3 reads each line as one JSON object and prints what a script
// would look for.
const char* kJsonSummary = R"(
import json, sys
for line in open(sys.argv[1]):
    o = json.loads(line)
    ports = {p["id"]: p for p in o["ports"]}
    print(o["file"], o["kind"], [(l["name"], l["size"], l["hidden"], len(l["shown_by"])) for l in o["lumps"]])
    print(" prboom", ports["prboom-plus"]["shows"], ports["prboom-plus"]["at_random"])
    print(" gzdoom", ports["gzdoom"]["shows"], ports["gzdoom"]["instead"] is not None, ports["gzdoom"]["by_default"])
    print(" hidden", sorted(i for i, p in ports.items() if p["by_default"] == "hidden"),
          [p["setting"] for p in o["ports"] if p["by_default"] == "hidden"])
    print(" eternity", ports["eternity"]["closes_after_s"], " terminal",
          sorted(i for i, p in ports.items() if p["prints_to_terminal"]))
    for f in o["findings"]:
        print(" finding", f["lump"], f["kind"], f["cells"], [(r["from"], r["to"], r["text"]) for r in f["ranges"]])
    for n in o["not_checked"]:
        print(" not checked", n["lump"], n["why"])
)";

TEST_F(Check, JsonIsOneObjectAFileThatPythonReadsBack) {
  write_file(dir / "both.wad", build_wad("PWAD", {{"ENDOOM", kBlinkingBlank}, {"ENDBOOM", blank_screen()}}));
  // One byte too many, where the test above has a lump that is too short: the size must be exactly
  // 4000.
  write_file(dir / "short.wad", build_wad("PWAD", {{"ENDOOM", sized(4001)}}));
  // Four letters in colour 7 on 7, in a 2 by 2 square, which must come back as the single range
  // 1,1-2,2.
  write_file(dir / "pic.bin", screen_with({{1, 1, 'Q', 0x77}, {2, 1, 'Q', 0x77}, {1, 2, 'Q', 0x77}, {2, 2, 'Q', 0x77}}));
  // Sends the command's output to a file, since the Python script opens its input by name.
  here.stdout_path = (dir / "out.jsonl").string();
  Result r = run({"check", "--json", "both.wad", "short.wad", "pic.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Put back so that a later run with these options is captured again. The Python run below is
  // given no options and doesn't depend on it.
  here.stdout_path.clear();
  Result py = run_program({kPython, "-c", kJsonSummary, (dir / "out.jsonl").string()});
  ASSERT_EQ(py.status, 0) << py.err;
  // One block for each file, in the order of the arguments. The 4001-byte ENDOOM is shown by 7
  // ports instead of 9, as GZDoom and UZDoom refuse it. An empty list means that a port shows none
  // of the file's lumps, while None for pic.bin means that a bare screen has no lumps to name.
  EXPECT_EQ(py.out,
            "both.wad PWAD [('ENDOOM', 4000, False, 9), ('ENDBOOM', 4000, False, 1)]\n"
            " prboom ['ENDOOM', 'ENDBOOM'] True\n"
            " gzdoom ['ENDOOM'] False varies\n"
            " hidden ['odamex', 'uzdoom'] ['r_showendoom 1', 'showendoom 1']\n"
            " eternity 10  terminal ['dsda-doom', 'uzdoom']\n"
            " finding ENDOOM blink-unchanged 1 [([4, 2], [4, 2], '4,2')]\n"
            "short.wad PWAD [('ENDOOM', 4001, False, 7)]\n"
            " prboom ['ENDOOM'] False\n"
            " gzdoom [] True varies\n"
            " hidden ['odamex', 'uzdoom'] ['r_showendoom 1', 'showendoom 1']\n"
            " eternity 10  terminal ['dsda-doom', 'uzdoom']\n"
            " not checked ENDOOM 4001 bytes, not a 4000-byte screen\n"
            "pic.bin screen []\n"
            " prboom None False\n"
            " gzdoom None False varies\n"
            " hidden ['odamex', 'uzdoom'] ['r_showendoom 1', 'showendoom 1']\n"
            " eternity 10  terminal ['dsda-doom', 'uzdoom']\n"
            " finding None invisible-text 4 [([1, 1], [2, 2], '1,1-2,2')]\n");
}

TEST_F(Check, AFileProblemIsStatusOneAfterTheOthersAreReported) {
  write_file(dir / "pic.bin", blank_screen());
  // As long as a WAD header, which is 12 bytes, but without its signature.
  write_file(dir / "junk.wad", sized(12));
  // The missing file comes first and the bad one last, so the good one is reported only if the
  // command carries on after a failure.
  Result r = run({"check", "missing.wad", "pic.bin", "junk.wad"});
  EXPECT_EQ(r.status, kFiles);
  EXPECT_EQ(line_of(r.out, "pic.bin"), "pic.bin: a 4000-byte screen");
  EXPECT_EQ(line_of(r.out, "Findings"), "Findings: none");
  std::vector<std::string> errors = lines_starting(r.err, "endoom: ");
  ASSERT_EQ(errors.size(), 2u) << r.err;
  EXPECT_EQ(errors[0], "endoom: 'missing.wad': no such file");
  // Only the start is compared, so the message may go on to give more detail.
  EXPECT_EQ(errors[1].rfind("endoom: 'junk.wad': neither a 4000-byte screen nor a WAD", 0), 0u) << errors[1];
}

TEST_F(Check, MistakesInTheCommandLineAreStatusTwo) {
  // A good screen, which leaves the command line as the only thing to refuse.
  write_file(dir / "pic.bin", blank_screen());
  expect_refused({"check"}, kCommandLine, "check: missing arguments");
  expect_refused({"check", "pic.bin", "-o", "out.txt"}, kCommandLine, "check writes no output file, so takes no -o");
  expect_refused({"check", "pic.bin", "--scale", "2"}, kCommandLine, "takes no --scale");
  // The option exists, but for check and not for list. The misspelt --jsn below is known to no
  // command and gets the other message.
  expect_refused({"list", "pic.bin", "--json"}, kCommandLine, "list takes no --json");
  expect_refused({"check", "pic.bin", "--jsn"}, kCommandLine, "unknown option");
}

TEST_F(Check, FreedoomsScreenIsNamedAndItsPortsSaid) {
  const std::string wad = "/usr/share/games/doom/freedoom2.wad";
  // Freedoom is a package of the system and not part of the tests, so the test is skipped where it
  // isn't installed.
  if (access(wad.c_str(), R_OK) != 0) GTEST_SKIP() << wad << " is missing (apt-get install freedoom)";
  Result r = run({"check", wad});
  ASSERT_EQ(r.status, 0) << r.err;
  // The number of lumps and, further down, the position of ENDOOM are left open, since they belong
  // to the freedoom release installed.
  EXPECT_EQ(line_of(r.out, wad).rfind(wad + ": IWAD, ", 0), 0u);
  EXPECT_NE(line_of(r.out, wad).find(" lumps, 1 text-screen lump"), std::string::npos);
  EXPECT_EQ(lines_starting(r.out, "  ENDOOM       4000 bytes  lump ").size(), 1u) << r.out;
  EXPECT_EQ(line_of(r.out, "  Odamex:"), "  Odamex: ENDOOM; hidden by default: r_showendoom 1 shows it");
  EXPECT_EQ(line_of(r.out, "  UZDoom:"), "  UZDoom: ENDOOM; hidden by default: showendoom 1 shows it; printed to the terminal");
  EXPECT_EQ(line_of(r.out, "Hidden by default:"), "Hidden by default: Odamex, UZDoom; by version: GZDoom");
  // Made without blink and without text in its own colours.
  EXPECT_TRUE(lines_starting(r.out, "  blink-unchanged").empty()) << r.out;
  EXPECT_TRUE(lines_starting(r.out, "  invisible-text").empty()) << r.out;
  here.stdout_path = (dir / "fd.json").string();
  ASSERT_EQ(run({"check", wad, "--json"}).status, 0);
  // json.load takes the whole file as one value. That works because one WAD was checked; with
  // several files there is one object a line, read as in the test above.
  Result py = run_program({kPython, "-c",
                           "import json,sys\n"
                           "o = json.load(open(sys.argv[1]))\n"
                           "print([l['name'] for l in o['lumps']], sorted({f['kind'] for f in o['findings']}))\n",
                           (dir / "fd.json").string()});
  ASSERT_EQ(py.status, 0) << py.err;
  EXPECT_EQ(py.out, "['ENDOOM'] ['split-lines']\n");
}

}  // namespace
}  // namespace tools_test
