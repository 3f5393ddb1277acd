// A WAD with two lumps of one text-screen name: the game finds the last, so
// endoom lists it as shown and takes it by default; NAME#N takes another.
// omgifol, a reader that is not ours, reads the written WAD the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/tool_support.h"

namespace tools_test {
namespace {

// Builds a PWAD whose two ENDOOM lumps hold different screens, so the bytes a command hands back
// tell which lump it chose. The fixture writes that WAD and a third screen, and the tests run
// endoom's commands on them by relative name. Expected results come from the same builder or from
// the same command given a plain screen file, so no output format is decoded here. The refusal
// cases run on the same fixture.
Bytes two_screens(const Bytes& first, const Bytes& second) {
  return build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", first}, {"ENDOOM", second}});
}

// SetUp runs before each test, so a WAD that one test has changed never reaches the next.
class HiddenLump : public EndoomInDir {
 protected:
  void SetUp() override {
    // gtest calls only the most derived SetUp, so the base class's has to be called by hand.
    EndoomInDir::SetUp();
    write_file(dir / "mod.wad", two_screens(screen(1), screen(2)));
    write_file(dir / "pic.bin", screen(3));
  }
};

TEST_F(HiddenLump, ListMarksTheShownLumpAndTheHiddenOne) {
  Result r = run({"list", "mod.wad"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole output is compared, column widths included. The first column counts all lumps, while
  // #N counts only those of one name: ENDOOM#1 is lump 2 here and ENDOOM#2 is lump 3.
  EXPECT_EQ(r.out,
            "mod.wad: PWAD, 3 lumps\n"
            "     1  PLAYPAL           3\n"
            "     2  ENDOOM         4000  text screen (hidden by a later lump)\n"
            "     3  ENDOOM         4000  text screen (shown)\n");
}

// The message names ENDOOM#2 even where the argument gave no number or was in lower case.
TEST_F(HiddenLump, ExtractShowAndExportTakeTheLastAndNumberedOnesTakeTheirs) {
  struct Case {
    std::vector<std::string> args;
    Bytes want;
    std::string said;
  } cases[] = {
      {{"extract", "mod.wad", "-o", "a.bin"}, screen(2), "wrote ENDOOM#2 of mod.wad to a.bin\n"},
      {{"extract", "mod.wad", "endoom", "-o", "b.bin"}, screen(2), "wrote ENDOOM#2 of mod.wad to b.bin\n"},
      {{"extract", "mod.wad", "ENDOOM#1", "-o", "c.bin"}, screen(1), "wrote ENDOOM#1 of mod.wad to c.bin\n"},
      {{"extract", "mod.wad", "ENDOOM#2", "-o", "d.bin"}, screen(2), "wrote ENDOOM#2 of mod.wad to d.bin\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 1]);
    Result r = run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.said);
    // The output file is read from the last argument, so a new case must keep it there.
    EXPECT_EQ(read_file(dir / c.args.back()), c.want);
  }
  write_file(dir / "one.bin", screen(1));
  write_file(dir / "two.bin", screen(2));
  const std::string first = run({"show", "one.bin", "--print"}).out, second = run({"show", "two.bin", "--print"}).out;
  // If both screens printed alike, the comparisons below would pass whichever lump was shown.
  ASSERT_NE(first, second);
  EXPECT_EQ(run({"show", "mod.wad", "--print"}).out, second);
  EXPECT_EQ(run({"show", "mod.wad:ENDOOM", "--print"}).out, second);
  EXPECT_EQ(run({"show", "mod.wad:ENDOOM#1", "--print"}).out, first);
  ASSERT_EQ(run({"export", "mod.wad", "-o", "shown.xb"}).status, 0);
  ASSERT_EQ(run({"export", "two.bin", "-o", "two.xb"}).status, 0);
  // The screen(2) file goes through the same export, so equal files mean that the WAD's last
  // ENDOOM was taken.
  EXPECT_EQ(read_file(dir / "shown.xb"), read_file(dir / "two.xb"));
}

TEST_F(HiddenLump, InsertReplacesTheShownLumpOrTheNumberedOne) {
  if (std::string missing = other_reader_missing(); !missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    std::vector<std::string> args;
    Bytes want;
  } cases[] = {
      {{"insert", "mod.wad", "pic.bin"}, two_screens(screen(1), screen(3))},
      {{"insert", "mod.wad", "pic.bin", "ENDOOM"}, two_screens(screen(1), screen(3))},
      {{"insert", "mod.wad", "pic.bin", "ENDOOM#1"}, two_screens(screen(3), screen(2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // Each case needs the untouched WAD. Without this, screen(3) from the first two cases would
    // still be in the second lump, and the third case, which expects screen(3) then screen(2),
    // would fail.
    write_file(dir / "mod.wad", two_screens(screen(1), screen(2)));
    Result r = run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Comparing the whole file also shows that PLAYPAL and the other ENDOOM kept their bytes.
    EXPECT_EQ(read_file(dir / "mod.wad"), c.want);
    // Read by omgifol as the file it should be.
    write_file(dir / "want.wad", c.want);
    EXPECT_EQ(reader_listing(dir / "mod.wad"), reader_listing(dir / "want.wad"));
  }
}

// The fixture puts mod.wad and pic.bin in place, so a refusal comes from the lump name and not
// from a missing input.
class HiddenLumpRefused : public HiddenLump, public ::testing::WithParamInterface<FailCase> {};

TEST_P(HiddenLumpRefused, SaysWhyAndWritesNothing) { expect_refused(GetParam().args, GetParam().status, GetParam().message); }

// A well-formed name that the WAD cannot satisfy, such as ENDOOM#3 with two lumps, ends in kFiles.
// A malformed one, such as ENDOOM#0 or a bare #, ends in kCommandLine, and so does a number given
// to pack, which writes a new WAD.
INSTANTIATE_TEST_SUITE_P(
    Numbers, HiddenLumpRefused,
    ::testing::Values(
        FailCase{"ExtractPastTheCount",
                 {"extract", "mod.wad", "ENDOOM#3", "-o", "x.bin"},
                 kFiles,
                 "'mod.wad': no lump ENDOOM#3: it has only 2 lumps named ENDOOM"},
        FailCase{"ExtractANameNotThere", {"extract", "mod.wad", "ENDTEXT#1", "-o", "x.bin"}, kFiles,
                 "no lump named ENDTEXT"},
        FailCase{"InsertPastTheCount", {"insert", "mod.wad", "pic.bin", "endoom#3"}, kFiles, "no lump ENDOOM#3"},
        FailCase{"InsertNumberedNotThere", {"insert", "mod.wad", "pic.bin", "ENDTEXT#1"}, kFiles,
                 "no lump named ENDTEXT"},
        FailCase{"ShowPastTheCount", {"show", "mod.wad:ENDOOM#4"}, kFiles, "only 2 lumps named ENDOOM"},
        FailCase{"PngPastTheCount", {"png", "mod.wad", "ENDOOM#3", "-o", "x.png"}, kFiles, "no lump ENDOOM#3"},
        FailCase{"NumberZero", {"extract", "mod.wad", "ENDOOM#0"}, kCommandLine, "'ENDOOM#0' is not a lump name"},
        FailCase{"NoNumber", {"extract", "mod.wad", "ENDOOM#"}, kCommandLine, "is not a lump name"},
        FailCase{"PackNumbered", {"pack", "pic.bin", "-o", "new.wad", "ENDOOM#1"}, kCommandLine,
                 "#N has nothing to choose"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tools_test
