// Real WADs that nobody here made (Debian's freedoom package), read back by
// WAD readers that are not ours (omgifol, and deutex where it is there):
// what endoom and the editor take out and put in must agree with them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "screen/endoom_file.h"
#include "tests/support/layer_host.h"
#include "tests/support/placed_wad.h"
#include "tests/tools/tool_support.h"

namespace tools_test {
namespace {

// Checks the endoom tool and the editor against two real WADs by comparing their results with what
// outside readers report for the same files. The Freedoom tests run endoom as a program and
// compare bytes and listings; FreedoomInEditor drives load_image and save_image in-process. Tests
// that write into a WAD do so in a copy inside a temporary folder, so the installed originals
// serve as the reference. Both fixtures ask missing_prerequisite first and skip when it names
// something.
const std::string kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";
const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
const std::string kDeutex = "/usr/games/deutex";

// Why the real files or the reader are missing; empty when all is there.
std::string missing_prerequisite() {
  for (const std::string& wad : {kFreedoom1, kFreedoom2}) {
    if (access(wad.c_str(), R_OK) != 0) return wad + " is missing (apt-get install freedoom)";
  }
  return other_reader_missing();
}

class Freedoom : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    std::string missing = missing_prerequisite();
    // GTEST_SKIP leaves SetUp, and gtest then does not run the test body, so the tests may take
    // the WADs and the reader for granted.
    if (!missing.empty()) GTEST_SKIP() << missing;
  }
};

TEST_F(Freedoom, ExtractGivesTheBytesTheOtherReadersGive) {
  Result r = endoom({"extract", kFreedoom1, "-o", dir / "endoom.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  Bytes ours = read_file(dir / "endoom.bin");
  // 4000 is 80 columns by 25 rows by 2 bytes a cell.
  ASSERT_EQ(ours.size(), 4000u);
  EXPECT_EQ(reader_extract(kFreedoom1, "ENDOOM", dir / "omg.lmp"), ours);

  if (access(kDeutex.c_str(), X_OK) == 0) {
    // deutex wants a main IWAD to stand beside the one it reads.
    fs::create_directory(dir.path() / "deutex");
    fs::create_symlink(kFreedoom2, dir.path() / "deutex" / "doom2.wad");
    RunOptions in_dir;
    in_dir.cwd = dir.path() / "deutex";
    // The run starts inside the deutex folder, which is why its endoom.lmp is looked for there and
    // not beside the other output.
    Result d = run_program({kDeutex, "-doom2", in_dir.cwd.string(), "-get", "ENDOOM", kFreedoom1}, in_dir);
    ASSERT_EQ(d.status, 0) << d.out << d.err;
    EXPECT_EQ(read_file((in_dir.cwd / "endoom.lmp").string()), ours);
  } else {
    std::printf("deutex is not installed: only omgifol checked the extraction\n");
  }
}

TEST_F(Freedoom, ListAgreesWithTheOtherReader) {
  Result r = endoom({"list", kFreedoom1});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> theirs = reader_listing(kFreedoom1);
  // Without a lower bound, an almost empty listing from the reader would let the loop below pass
  // having compared next to nothing.
  ASSERT_GT(theirs.size(), 1000u);
  std::istringstream in(r.out);
  std::string header;
  std::getline(in, header);
  // theirs[0] is the WAD type and the rest is one line per lump, hence size() - 1. The same layout
  // lets index i in the loop match endoom's own numbering, which starts at 1.
  EXPECT_EQ(header, kFreedoom1 + ": " + theirs[0] + ", " + std::to_string(theirs.size() - 1) + " lumps");
  size_t screens = 0;
  for (size_t i = 1; i < theirs.size(); ++i) {
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << i;
    std::istringstream ours(line), other(theirs[i]);
    size_t index = 0, size = 0, their_size = 0;
    std::string name, their_name, mark;
    // A line with only three fields leaves mark empty; a fourth field is endoom's sign that the
    // lump is a screen.
    ours >> index >> name >> size >> mark;
    other >> their_name >> their_size;
    ASSERT_EQ(index, i);
    ASSERT_EQ(name, their_name);
    ASSERT_EQ(size, their_size) << name;
    if (!mark.empty()) ++screens;
    EXPECT_EQ(!mark.empty(), name == "ENDOOM") << line;
  }
  EXPECT_EQ(screens, 1u);
}

TEST_F(Freedoom, APackedPwadReadsBackInTheOtherReader) {
  write_file(dir / "pic.bin", screen(5));
  Result r = endoom({"pack", dir / "pic.bin", "-o", dir / "new.wad", "endtext"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> listing = reader_listing(dir / "new.wad");
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(listing[0], "PWAD");
  // rfind at position 0 is a prefix test. The space after 4000 keeps a size such as 40001 from
  // matching, and whatever follows it is left unchecked. The name was given in lower case and is
  // expected back in capitals.
  EXPECT_EQ(listing[1].rfind("ENDTEXT 4000 ", 0), 0u) << listing[1];
  EXPECT_EQ(reader_extract(dir / "new.wad", "ENDTEXT", dir / "back.lmp"), screen(5));
}

TEST_F(Freedoom, InsertIntoACopyChangesOnlyTheScreen) {
  std::string copy = dir / "freedoom2.wad";
  fs::copy_file(kFreedoom2, copy);
  // Taken from the untouched original, so it still describes the lumps as they were before the
  // insert.
  std::vector<std::string> before = reader_listing(kFreedoom2);
  write_file(dir / "new.bin", screen(6));
  Result r = endoom({"insert", copy, dir / "new.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(support::only_the_screen_changed(before, copy, screen(6), dir / "check.lmp"));
  // endoom takes back out what it put in.
  ASSERT_EQ(endoom({"extract", copy, "-o", dir / "again.bin"}).status, 0);
  EXPECT_EQ(read_file(dir / "again.bin"), screen(6));
}

// deutex's listing of a WAD: each entry's name and size, in order.
std::vector<std::string> deutex_listing(const fs::path& wad, const fs::path& work) {
  RunOptions in_dir;
  in_dir.cwd = work;
  Result d = run_program({kDeutex, "-doom2", work.string(), "-wadir", wad.string()}, in_dir);
  EXPECT_EQ(d.status, 0) << d.out << d.err;
  std::vector<std::string> entries;
  std::istringstream in(d.out);
  bool listing = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Entry", 0) == 0) {
      listing = true;
    } else if (listing && !line.empty() && line.rfind("i ", 0) != 0) {
      std::istringstream words(line);
      std::string name, size;
      words >> name >> size;
      entries.push_back(name + " " + size);
    }
  }
  return entries;
}

// A lump added by a rewrite: the file grows by the lump and its directory
// entry alone (no dead gap where the old directory was), and the readers
// that are not ours read every old lump byte for byte, and the new one.
TEST_F(Freedoom, AnAddedLumpGrowsTheFileByItsBytesAndItsEntryAlone) {
  std::string copy = dir / "freedoom2.wad";
  fs::copy_file(kFreedoom2, copy);
  std::vector<std::string> before = reader_listing(kFreedoom2);
  write_file(dir / "new.bin", screen(7));
  Result r = endoom({"insert", copy, dir / "new.bin", "ENDBOOM"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::file_size(copy), fs::file_size(kFreedoom2) + 4000 + 16);

  // omgifol: every lump's name, size and SHA-256, in order, and the new
  // one last.
  std::vector<std::string> after = reader_listing(copy);
  ASSERT_EQ(after.size(), before.size() + 1);
  for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i], before[i]) << "lump " << i;
  EXPECT_EQ(after.back().rfind("ENDBOOM 4000 ", 0), 0u) << after.back();
  EXPECT_EQ(reader_extract(copy, "ENDBOOM", dir / "endboom.lmp"), screen(7));

  if (access(kDeutex.c_str(), X_OK) != 0) {
    std::printf("deutex is not installed: only omgifol read the rewritten WAD\n");
    return;
  }
  fs::path work = dir.path() / "deutex";
  fs::create_directory(work);
  fs::create_symlink(kFreedoom2, work / "doom2.wad");
  std::vector<std::string> listed_before = deutex_listing(kFreedoom2, work);
  std::vector<std::string> listed = deutex_listing(copy, work);
  ASSERT_GT(listed_before.size(), 1000u);
  ASSERT_EQ(listed.size(), listed_before.size() + 1);
  EXPECT_TRUE(std::equal(listed_before.begin(), listed_before.end(), listed.begin()));
  EXPECT_EQ(listed.back(), "ENDBOOM 4000");
  // The new lump and the old screen, as deutex takes raw lumps out.
  struct Taken {
    const char* lump;
    const char* file;
    Bytes bytes;
  };
  for (const Taken& t : {Taken{"ENDBOOM", "endboom.lmp", screen(7)},
                         Taken{"ENDOOM", "endoom.lmp", support::placed_lump(kFreedoom2, "ENDOOM")}}) {
    SCOPED_TRACE(t.lump);
    RunOptions in_dir;
    in_dir.cwd = work;
    Result d = run_program({kDeutex, "-doom2", work.string(), "-get", t.lump, copy}, in_dir);
    ASSERT_EQ(d.status, 0) << d.out << d.err;
    EXPECT_EQ(read_file((work / t.file).string()), t.bytes);
  }
}

// The editor itself on the layer host: load the real WAD's screen, edit,
// save it back into a copy.
class FreedoomInEditor : public layer::LayerTest {
 protected:
  // Optional, so that the folder is made only once SetUp has got past the skip.
  std::optional<TempDir> dir;
  void SetUp() override {
    LayerTest::SetUp();
    std::string missing = missing_prerequisite();
    if (!missing.empty()) GTEST_SKIP() << missing;
    boot_mouse();
    dir.emplace();
  }
};

TEST_F(FreedoomInEditor, LoadEditAndSaveBackIntoACopy) {
  std::string copy = *dir / "freedoom2.wad";
  fs::copy_file(kFreedoom2, copy);
  std::vector<std::string> before = reader_listing(kFreedoom2);
  Bytes original = reader_extract(kFreedoom2, "ENDOOM", *dir / "original.lmp");

  // Puts other content in the document first, so a load that changed nothing could not pass. The
  // second pattern below does the same for the reload.
  fill_pattern(1);
  ASSERT_EQ(load_image(copy.c_str()), 1);
  ASSERT_EQ(document(), original);

  mouse_hide();
  // The two cells are opposite corners, the first and last of the 80 by 25 screen. The second has
  // the top bit set in both bytes, so a round trip that dropped it would show.
  poke(1, 1, 'V', 0x1F);
  poke(80, 25, 0xDB, 0x8C);
  mouse_show();
  Bytes edited = document();
  // If the pokes had no effect, saving and reloading would prove nothing about edits.
  ASSERT_NE(edited, original);
  ASSERT_EQ(save_image(copy.c_str()), 1);
  EXPECT_TRUE(support::only_the_screen_changed(before, copy, edited, *dir / "check.lmp"));

  fill_pattern(2);
  ASSERT_EQ(load_image(copy.c_str()), 1);
  EXPECT_EQ(document(), edited);
}

}  // namespace
}  // namespace tools_test
