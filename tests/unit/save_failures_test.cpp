// Saves that cannot succeed: a full file system, a read-only directory, a
// read-only file. The old picture stays byte for byte, nothing is left
// beside it, a typed name is told about, and the editor goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;
namespace fs = std::filesystem;

namespace {

using support::names_in;

// The document after this script, windows aside.
Screen after(const std::vector<std::string>& args, const Script& s) {
  run(args, s);
  return document();
}

class SaveFailures : public ::testing::Test {
 protected:
  // The working directory is a fresh one, so the names typed stay short.
  WorkDir base;
  std::string mount_point;

  void TearDown() override {
    if (!mount_point.empty() && umount2(mount_point.c_str(), 0) != 0) {
      ADD_FAILURE() << "unmounting " << mount_point << ": " << std::strerror(errno) << "; detached instead";
      umount2(mount_point.c_str(), MNT_DETACH);
    }
  }

  // DIR/pic.bin holding the old picture.
  static void make_picture_dir(const std::string& dir) {
    fs::create_directory(dir);
    write_file(dir + "/pic.bin", pattern(1));
  }

  // A 64 KiB file system at DIR with the old picture in it, then filled
  // until a 4000-byte file can't fit. Empty when done; the reason otherwise.
  std::string mount_full(const std::string& dir) {
    fs::create_directory(dir);
    std::string at = (base / dir).string();
    if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
      return std::string("a small tmpfs can't be mounted here (") + std::strerror(errno) +
             "); mounting needs root or CAP_SYS_ADMIN";
    }
    mount_point = at;
    write_file(dir + "/pic.bin", pattern(1));
    int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return "no filler file";
    std::vector<char> block(4096, 'f');
    while (write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
    }
    close(fd);
    struct statvfs vfs {};
    if (statvfs(at.c_str(), &vfs) != 0 || vfs.f_bavail != 0) return "the file system did not fill";
    return "";
  }

  // With the program started on DIR/pic.bin, F2 Enter saves over it.
  static void saves_over_the_picture(const std::string& dir) {
    Script s = Script().click(5, 6).text("ok").key(kF2).key(kEnter);
    Screen want = after({dir + "/pic.bin"}, Script().click(5, 6).text("ok"));
    run({dir + "/pic.bin"}, s);
    EXPECT_EQ(read_file(dir + "/pic.bin"), want) << "the same save works once the cause is gone";
  }
};

// The whole story for one directory whose pic.bin can't be saved over;
// `left` is what the directory holds throughout.
void saves_fail_and_the_editor_goes_on(const std::string& dir, const std::set<std::string>& left) {
  const std::string pic = dir + "/pic.bin";
  const Screen old = pattern(1);
  const Script typing = Script().click(5, 6).text("hi");

  {
    SCOPED_TRACE("a typed name");
    write_file("doc.bin", pattern(2));
    const Script failing = then(typing, Script().key(kF2).text(pic).key(kEnter));
    Result r = run({"doc.bin"}, failing);
    EXPECT_TRUE(r.script_exhausted) << "waiting in the error window";
    std::string m = "The file " + pic + " could not be saved!";
    EXPECT_EQ(text_at(19, 13, m.size()), m);
    for (int col = 19; col < 19 + static_cast<int>(m.size()); ++col) EXPECT_EQ(attr_at(col, 13), 79) << col;
    EXPECT_EQ(read_file(pic), old);
    EXPECT_EQ(names_in(dir), left) << "no temporary file left behind";
    EXPECT_EQ(std::string(file_name.name()), "doc.bin");

    // A key ends the error window; the next one types, a save elsewhere
    // works and the editor quits as ever.
    Screen want = after({"doc.bin"}, then(typing, Script().text("z")));
    ASSERT_EQ(ch_of(want, 7, 6), 'z');
    r = run({"doc.bin"}, then(failing, Script().text("k").text("z").key(kF2).text("ok.bin").key(kEnter).key(kEsc).text("y")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file("ok.bin"), want);
    EXPECT_EQ(read_file("doc.bin"), pattern(2));
    EXPECT_EQ(read_file(pic), old);
    EXPECT_EQ(names_in(dir), left);
    fs::remove("ok.bin");
  }
  {
    SCOPED_TRACE("the current name, started as vellumix " + pic);
    Screen before = after({pic}, typing);
    ASSERT_NE(before, old);
    const Script failing = then(typing, Script().key(kF2).key(kEnter));
    Result r = run({pic}, failing);
    EXPECT_TRUE(r.script_exhausted) << "waiting in the error window";
    std::string m = "The file " + pic + " could not be saved!";
    EXPECT_EQ(text_at(19, 13, m.size()), m) << "told, as for a typed name";
    EXPECT_EQ(read_file(pic), old);
    EXPECT_EQ(names_in(dir), left);

    r = run({pic}, then(failing, Script().text("k")));
    EXPECT_EQ(document(), before) << "the error window leaves the document as it was";
    Screen want = after({pic}, then(typing, Script().text("z")));
    ASSERT_EQ(ch_of(want, 7, 6), 'z');
    r = run({pic}, then(failing, Script().text("k").text("z").key(kF2).text("ok.bin").key(kEnter).key(kEsc).text("y")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file("ok.bin"), want);
    EXPECT_EQ(read_file(pic), old);
    EXPECT_EQ(names_in(dir), left);
    fs::remove("ok.bin");
  }
}

TEST_F(SaveFailures, FullFileSystem) {
  std::string why = mount_full("full");
  if (!why.empty()) GTEST_SKIP() << why;
  saves_fail_and_the_editor_goes_on("full", {"filler", "pic.bin"});
  fs::remove("full/filler");
  saves_over_the_picture("full");
}

TEST_F(SaveFailures, ReadOnlyDirectory) {
  make_picture_dir("locked");
  ASSERT_EQ(chmod("locked", 0555), 0);
  saves_fail_and_the_editor_goes_on("locked", {"pic.bin"});
  ASSERT_EQ(chmod("locked", 0755), 0);
  saves_over_the_picture("locked");
}

TEST_F(SaveFailures, ReadOnlyFile) {
  make_picture_dir("kept");
  ASSERT_EQ(chmod("kept/pic.bin", 0444), 0);
  saves_fail_and_the_editor_goes_on("kept", {"pic.bin"});
  struct stat st {};
  ASSERT_EQ(stat("kept/pic.bin", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u) << "its permissions as they were";
  ASSERT_EQ(chmod("kept/pic.bin", 0644), 0);
  saves_over_the_picture("kept");
}

// Someone else's link in a sticky folder that anyone may write to (as
// /tmp is) could aim the save at any file: it is not followed, the error
// window tells, and the file it names stays as it was. The user's own link
// there is followed as ever.
TEST_F(SaveFailures, SomeoneElsesLinkInASharedFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  write_file("target.bin", pattern(1));
  write_file("doc.bin", pattern(2));
  fs::create_directory("shared");
  ASSERT_EQ(chmod("shared", 01777), 0);
  const std::string target = (base / "target.bin").string();
  fs::create_symlink(target, "shared/theirs.bin");
  ASSERT_EQ(lchown("shared/theirs.bin", 65534, 65534), 0);
  fs::create_symlink(target, "shared/mine.bin");
  const Script typing = Script().click(5, 6).text("hi");

  Result r = run({"doc.bin"}, then(typing, Script().key(kF2).text("shared/theirs.bin").key(kEnter)));
  EXPECT_TRUE(r.script_exhausted) << "waiting in the error window";
  const std::string m = "The file shared/theirs.bin could not be saved!";
  EXPECT_EQ(text_at(19, 13, m.size()), m);
  EXPECT_EQ(read_file("target.bin"), pattern(1));
  EXPECT_EQ(std::string(file_name.name()), "doc.bin");
  EXPECT_EQ(names_in("shared"), (std::set<std::string>{"mine.bin", "theirs.bin"}));
  EXPECT_EQ(fs::read_symlink("shared/theirs.bin"), target);

  Screen want = after({"doc.bin"}, typing);
  r = run({"doc.bin"}, then(typing, Script().key(kF2).text("shared/mine.bin").key(kEnter).key(kEsc).text("y")));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("target.bin"), want);
  EXPECT_TRUE(fs::is_symlink("shared/mine.bin"));
  EXPECT_EQ(std::string(file_name.name()), "shared/mine.bin");
}

}  // namespace
