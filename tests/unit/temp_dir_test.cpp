// The temporary directory every suite's tests stand in: it goes with all
// it holds, locked folders included, and gives the working directory back.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using support::TempDir;

TEST(TempDir, AsTheWorkingDirectoryItGivesTheOldOneBack) {
  const fs::path before = fs::current_path();
  // Declared outside the block because dir is gone by the time the path is checked.
  fs::path made;
  {
    TempDir dir(TempDir::AsWorkingDirectory);
    made = dir.path();
    EXPECT_EQ(fs::current_path(), made);
    // A relative name, so it lands in the new directory only if the process really moved there.
    support::write_file("here.bin", support::Bytes{1, 2, 3});
    EXPECT_EQ(support::read_file(made / "here.bin"), (support::Bytes{1, 2, 3}));
    EXPECT_EQ(dir.names(), std::set<std::string>{"here.bin"});
  }
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(fs::exists(made));
}

// (As root the locks stand in nobody's way; the link still must not be
// followed out of the tree.)
TEST(TempDir, GoesWithLockedFoldersAndFilesButLeavesWhatALinkNames) {
  TempDir outside;
  support::write_file(outside / "kept.bin", std::string("kept"));
  // Read-only for its owner, so that a cleanup which unlocks through the link would leave a
  // changed mode as evidence.
  ASSERT_EQ(chmod((outside / "kept.bin").c_str(), 0400), 0);
  fs::path made;
  {
    TempDir dir;
    made = dir.path();
    fs::create_directories(dir / "locked/deeper");
    support::write_file(dir / "locked/deeper/file.bin", std::string("x"));
    fs::create_symlink(outside / "kept.bin", dir / "locked/link.bin");
    // Locked from the inside out: once deeper has mode 0, its file can't be reached by path to be
    // changed.
    ASSERT_EQ(chmod((dir / "locked/deeper/file.bin").c_str(), 0), 0);
    ASSERT_EQ(chmod((dir / "locked/deeper").c_str(), 0), 0);
    ASSERT_EQ(chmod((dir / "locked").c_str(), 0500), 0);
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(support::read_file<std::string>(outside / "kept.bin"), "kept");
  // The contents alone would not show a chmod that went through the link; the mode, still 0400,
  // does.
  EXPECT_EQ(fs::status(outside / "kept.bin").permissions() & fs::perms::all, fs::perms::owner_read)
      << "the link was not followed";
}

TEST(TempDir, ASnapshotShowsFilesLinksAndFolders) {
  TempDir dir;
  support::write_file(dir / "a.bin", std::string("ab"));
  fs::create_directory(dir / "sub");
  // Seen from sub, the target a.bin does not exist. The snapshot has to record the link's own text
  // and not what it leads to.
  fs::create_symlink("a.bin", dir / "sub/link");
  const std::map<std::string, support::Bytes> want = {
      {"a.bin", {'a', 'b'}}, {"sub/", {}}, {"sub/link ->", {'a', '.', 'b', 'i', 'n'}}};
  EXPECT_EQ(dir.snapshot(), want);
  // Bare names here, without the folder prefix or the arrow that snapshot() adds.
  EXPECT_EQ(support::names_in(dir / "sub"), std::set<std::string>{"link"});
}

// Writing throws but reading returns nothing, so a test that reads an empty result can't tell a
// missing file from an empty one.
TEST(FileBytes, AFileThatCantBeWrittenIsAnError) {
  TempDir dir;
  EXPECT_THROW(support::write_file(dir / "missing/x.bin", std::string("x")), std::runtime_error);
  EXPECT_TRUE(support::read_file(dir / "missing/x.bin").empty()) << "reading what is not there gives nothing";
}

}  // namespace
