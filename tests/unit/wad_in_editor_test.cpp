// WAD files in the running editor: a damaged one refused on the command
// line and in the windows and never written over, a lump that holds
// something else never saved over, a WAD without a text screen opened
// blank, and names that are no regular file refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "screen/document_baseline.h"
#include "screen/file_record.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/child_call.h"
#include "tests/support/wad_builder.h"
#include "tests/support/wad_checks.h"
#include "tests/unit/editing_fixture.h"
#include "wad/wad_directory.h"

using namespace script;
using namespace editing;
namespace fs = std::filesystem;

namespace {

// This file is optional: the one test that uses it first checks that it can be read, and otherwise
// makes do with a made-up WAD.
const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

using support::TestLump;
using support::build_wad;
using support::only_lump_replaced;
using support::put_le32;

// The whole output of a refused start, compared exactly, line breaks included. The name appears as
// it was given on the command line.
std::string failed_load(const std::string& name) { return "\n\nPlease check file " + name + ", I can't load it!\n"; }

// The error window's message, where it shows it.
std::string message_shown(size_t length) { return text_at(19, 13, length); }

// Esc asks whether to quit and y agrees, which ends a run with status 0. Added to a start that
// should be refused, it lets a wrongly accepted file end the run too, with a status other than the
// 1 expected.
const Script kQuit = Script().key(kEsc).text("y");

Screen prefix(const std::string& path, size_t size) {
  Screen all = read_file(path);
  // The smaller of the two sizes is taken because resize would otherwise pad a short file with
  // zeros.
  all.resize(std::min(all.size(), size));
  return all;
}

TEST(WadInEditor, ADamagedWadOnTheCommandLineIsRefused) {
  WorkDir dir;
  Screen past = build_wad("PWAD", {{"ENDOOM", pattern(1)}, {"MAP01", {}}});
  // Bytes 8 to 11 of the header hold the directory's offset, which now points far beyond a file of
  // about 4 KiB.
  put_le32(past, 8, 99999);
  std::vector<std::pair<std::string, Screen>> files = {{"past.wad", past}};
  if (access(kFreedoom2.c_str(), R_OK) == 0) {
    files.push_back({"start.wad", prefix(kFreedoom2, 5000)});
    files.push_back({"cut.wad", prefix(kFreedoom2, 20 << 20)});
    // Shows that the installed file has at least 20 MiB, so that the prefix really has the length
    // asked for.
    ASSERT_EQ(files.back().second.size(), size_t{20} << 20);
  } else {
    std::printf("%s is missing: only a made-up damaged WAD checked\n", kFreedoom2.c_str());
  }
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    write_file(name, bytes);
    Result r = run({name}, kQuit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, failed_load(name));
    EXPECT_TRUE(read_file(name) == bytes) << "byte for byte as it was";
  }
}

TEST(WadInEditor, ADamagedWadIsRefusedByTheWindowsAndKept) {
  WorkDir dir;
  Screen bad = build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", pattern(1)}});
  // The directory is 2 * 16 = 32 bytes, of which 22 stay: PLAYPAL's entry is whole and ENDOOM's
  // breaks off after 6 bytes. One readable entry is not enough to accept the WAD.
  bad.resize(bad.size() - 10);  // cut inside its directory
  write_file("bad.wad", bad);
  write_file("doc.bin", pattern(2));
  // Both keys are tried with the bare file name and with a lump named after the colon; the message
  // repeats what was typed.
  struct Row {
    uint16_t key;
    std::string typed, message;
  } rows[] = {{kF3, "bad.wad", "The file bad.wad could not be loaded!"},
              {kF3, "bad.wad:ENDOOM", "The file bad.wad:ENDOOM could not be loaded!"},
              {kF2, "bad.wad", "The file bad.wad could not be saved!"},
              {kF2, "bad.wad:ENDOOM", "The file bad.wad:ENDOOM could not be saved!"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    // The script has no key to close the error window, so the run ends with the message still on
    // the screen, where message_shown reads it.
    Result r = run({"doc.bin"}, Script().key(row.key).text(row.typed).key(kEnter));
    EXPECT_TRUE(r.script_exhausted) << "waiting in the error window";
    EXPECT_EQ(message_shown(row.message.size()), row.message);
    EXPECT_EQ(std::string(file_name.name()), "doc.bin");
    EXPECT_EQ(read_file("bad.wad"), bad);
    // A refused save must not leave an extra file behind either.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"bad.wad", "doc.bin"}));
  }
}

TEST(WadInEditor, ALumpThatHoldsSomethingElseIsNotSavedOver) {
  WorkDir dir;
  // PLAYPAL has 768 bytes and MAP01 none, so neither holds a text screen. The good ENDOOM beside
  // them must not be taken in their place.
  const Screen before = build_wad("PWAD", {{"PLAYPAL", Screen(768, 3)}, {"MAP01", {}}, {"ENDOOM", pattern(1)}});
  write_file("g.wad", before);
  write_file("doc.bin", pattern(2));
  for (const std::string lump : {"PLAYPAL", "MAP01"}) {
    SCOPED_TRACE(lump);
    Result r = run({"doc.bin"}, Script().key(kF2).text("g.wad:" + lump).key(kEnter));
    EXPECT_TRUE(r.script_exhausted);
    std::string m = "The file g.wad:" + lump + " could not be saved!";
    EXPECT_EQ(message_shown(m.size()), m);
    EXPECT_EQ(read_file("g.wad"), before);
    EXPECT_EQ(std::string(file_name.name()), "doc.bin");
  }
  EXPECT_EQ(dir.names(), (std::set<std::string>{"doc.bin", "g.wad"}));
}

// One WAD without a text screen. Both tests below run for each row, and the name also serves as
// the test's suffix.
struct BlankRow {
  const char* name;
  std::vector<TestLump> lumps;
};

class BlankWad : public ::testing::TestWithParam<BlankRow> {};

TEST_P(BlankWad, OpensBlankAndGetsEndoomOnSave) {
  WorkDir dir;
  const BlankRow& row = GetParam();
  const Screen before = build_wad("PWAD", row.lumps);
  write_file(row.name, before);

  // An empty script runs out as soon as the editor waits for input; a refused file would have
  // ended the run before that.
  Result r = run({row.name}, Script());
  EXPECT_TRUE(r.script_exhausted) << "editing: " << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(document(), cleared_screen());
  EXPECT_EQ(std::string(file_name.name()), row.name);
  EXPECT_FALSE(document_changed()) << "the blank screen is what was loaded";
  EXPECT_EQ(changed_on_disk(row.name), 0);
  Screen touched = before;
  // One byte more makes the file differ from what was loaded. The original is written back below,
  // since the later runs start from it.
  touched.push_back(0);
  write_file(row.name, touched);
  EXPECT_EQ(changed_on_disk(row.name), 1) << "the WAD is the file remembered";
  write_file(row.name, before);

  const Script typing = Script().click(5, 6).text("hi");
  // This run only records what the typing makes of the screen. The next one starts afresh, types
  // the same and saves, so its result can be compared with this document.
  run({row.name}, typing);
  const Screen edited = document();
  // Had the typing changed nothing, the saved lump could not be told from the blank screen.
  ASSERT_NE(edited, cleared_screen());
  r = run({row.name}, then(then(typing, Script().key(kF2).key(kEnter)), kQuit));
  EXPECT_EQ(r.status, 0);
  // The number of old lumps is the index of the added one: 0 for empty.wad, 5 for maps.wad.
  EXPECT_TRUE(only_lump_replaced(before, read_file(row.name), row.lumps.size(), edited, "ENDOOM"))
      << "a PWAD still, ENDOOM added at the end";
}

// The same WAD that the command line opens blank is an error in the load window, and the current
// file stays doc.bin.
TEST_P(BlankWad, StillFailsToLoadInTheWindow) {
  WorkDir dir;
  const BlankRow& row = GetParam();
  const Screen before = build_wad("PWAD", row.lumps);
  write_file(row.name, before);
  write_file("doc.bin", pattern(3));

  Result r = run({"doc.bin"}, Script().key(kF3).text(row.name).key(kEnter));
  EXPECT_TRUE(r.script_exhausted);
  std::string m = std::string("The file ") + row.name + " could not be loaded!";
  EXPECT_EQ(message_shown(m.size()), m);
  EXPECT_EQ(std::string(file_name.name()), "doc.bin");

  // Opened blank, Enter in the load window leaves it as it was, no message.
  const Script typing = Script().click(5, 6).text("hi");
  run({row.name}, typing);
  const Screen edited = document();
  r = run({row.name}, then(typing, Script().key(kF3).key(kEnter)));
  EXPECT_TRUE(r.script_exhausted);
  EXPECT_EQ(document(), edited);
  EXPECT_EQ(std::string(file_name.name()), row.name);
  // Neither opening the WAD nor the Enter in the window writes to it.
  EXPECT_EQ(read_file(row.name), before);
}

// The suffix drops the last 4 characters, as in maps from maps.wad, because a test name may hold
// only letters, digits and underscores. A new row needs an extension of that length and a stem
// that is unique.
INSTANTIATE_TEST_SUITE_P(
    Wads, BlankWad,
    ::testing::Values(BlankRow{"empty.wad", {}},
                      BlankRow{"maps.wad",
                               {{"MAP01", {}},
                                {"THINGS", Screen(50, 1)},
                                {"LINEDEFS", Screen(70, 2)},
                                {"MAP02", {}},
                                {"THINGS", Screen(20, 3)}}}),
    [](const auto& p) { return std::string(p.param.name).substr(0, std::strlen(p.param.name) - 4); });

// A FIFO would block the open for ever: no key would bring the editor back.
TEST(WadInEditor, AFifoIsRefusedAtOnce) {
  WorkDir dir;
  // Without the FIFO the name would be missing, and a load that fails for that reason could pass
  // for the refusal meant here.
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  write_file("doc.bin", pattern(4));
  const std::string m = "The file pipe could not be loaded!";
  EXPECT_EQ(child_call::within(5000,
                               [&] {
                                 // Both conditions are folded into the one number that is handed
                                 // back: 1 only if the script ran out and the message is on the
                                 // screen.
                                 Result r = run({"doc.bin"}, Script().key(kF3).text("pipe").key(kEnter));
                                 return r.script_exhausted && message_shown(m.size()) == m ? 1 : 0;
                               }),
            1)
      << "the load window reports it";
  EXPECT_EQ(child_call::within(5000,
                               [&] {
                                 Result r = run({"pipe"}, kQuit);
                                 return r.status == 1 && r.out == failed_load("pipe") ? 1 : 0;
                               }),
            1)
      << "the command line refuses it";
}

}  // namespace
