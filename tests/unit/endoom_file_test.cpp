/*
 * Checks load_image and save_image, which carry the 4000-byte document between a file and the text
 * screen and return 1 when done and 0 when refused. The tests work in a temporary directory: they
 * fill the screen with a pattern, make the call, and compare the file or the screen byte for byte,
 * often with the names left in the directory, so that a stray temporary file shows. Both calls
 * leave the pointer visible when they succeed, which changes a cell in video memory, so loops hide
 * it before the next pattern is written and recorded. A table of links and owners at the end
 * covers saving through links in shared folders.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "screen/endoom_file.h"
#include "tests/unit/child_call.h"
#include "tests/support/layer_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_screens.h"

namespace {

namespace fs = std::filesystem;
using child_call::within;
using layer::LayerTest;

using support::all_values_screen;
using support::names_in;
using support::read_file;
using support::write_file;

// The permission bits with set-id and sticky, without the file type. Follows links, and gives 0
// when the file can't be examined, which matches none of the modes expected here.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class EndoomFileTest : public LayerTest {
 protected:
  support::TempDir dir;

  // The base fixture is set up first and the mouse started on top of it, since loading and saving
  // hide and show the pointer.
  void SetUp() override {
    LayerTest::SetUp();
    boot_mouse();
  }
};

TEST_F(EndoomFileTest, LoadsTheFirst4000BytesAndZeroesTheRest) {
  // The sizes lie on both sides of 4000 and go down to an empty file, which still loads and gives
  // an all-zero screen.
  for (size_t size : {0u, 1u, 10u, 3999u, 4000u, 4001u, 9000u}) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 5);
    std::string path = dir.file("pic" + std::to_string(size));
    write_file(path, bytes);
    // Puts other content on the screen first, so bytes past the end of a short file must really be
    // cleared. A 10-byte file has to leave 3990 zeros.
    fill_pattern(static_cast<int>(size));
    ASSERT_EQ(load_image(path.c_str()), 1) << size;
    std::vector<uint8_t> want(4000, 0);
    std::copy_n(bytes.begin(), std::min<size_t>(size, 4000), want.begin());
    EXPECT_EQ(document(), want) << size << " bytes";
    EXPECT_EQ(pointer_visible, 1) << "shown again after the load";
    mouse_hide();
  }
}

TEST_F(EndoomFileTest, RoundTripByteForByte) {
  std::vector<uint8_t> image = all_values_screen();
  write_file(dir.file("in.bin"), image);
  ASSERT_EQ(load_image(dir.file("in.bin").c_str()), 1);
  // Saved once under a new name and once over the file it came from, as creating and replacing
  // must give the same bytes.
  ASSERT_EQ(save_image(dir.file("out.bin").c_str()), 1);
  EXPECT_EQ(read_file(dir.file("out.bin")), image);
  ASSERT_EQ(save_image(dir.file("in.bin").c_str()), 1);
  EXPECT_EQ(read_file(dir.file("in.bin")), image);
}

TEST_F(EndoomFileTest, UnreadableNamesLoadNothing) {
  fs::create_directory(dir.file("sub"));
  // A name that does not exist, a directory, a file in a missing directory and an empty name. Each
  // must return 0 and leave the screen as it was.
  for (const std::string& path : {dir.file("missing.bin"), dir.file("sub"), dir.file("nowhere/x.bin"), std::string()}) {
    fill_pattern(3);
    std::vector<uint8_t> screen = video_bytes();
    EXPECT_EQ(load_image(path.c_str()), 0) << "'" << path << "'";
    EXPECT_EQ(video_bytes(), screen) << path;
  }
}

TEST_F(EndoomFileTest, SaveCreatesA4000ByteFile) {
  fill_pattern(4);
  std::vector<uint8_t> screen = video_bytes();
  // The mask is fixed for the call so that the expected mode does not depend on who runs the test:
  // 0666 without 022 is 0644. It is put back before the first assertion that could leave the test.
  mode_t mask = umask(022);
  int result = save_image(dir.file("new.bin").c_str());
  umask(mask);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(read_file(dir.file("new.bin")), screen);
  EXPECT_EQ(mode_of(dir.file("new.bin")), 0644u) << "an ordinary readable, writable file";
  EXPECT_EQ(dir.names(), std::set<std::string>{"new.bin"}) << "nothing else left in the directory";
}

TEST_F(EndoomFileTest, SaveOverALongerFileLeavesExactly4000Bytes) {
  write_file(dir.file("big.bin"), std::vector<uint8_t>(9000, 0x55));
  fill_pattern(5);
  std::vector<uint8_t> screen = video_bytes();
  ASSERT_EQ(save_image(dir.file("big.bin").c_str()), 1);
  EXPECT_EQ(read_file(dir.file("big.bin")), screen);
  EXPECT_EQ(dir.names(), std::set<std::string>{"big.bin"});
}

TEST_F(EndoomFileTest, LongerFileLoadsAndSavesAsItsFirst4000Bytes) {
  std::vector<uint8_t> bytes = all_values_screen();
  std::vector<uint8_t> longer = bytes;
  // 1000 bytes of 0xEE follow the screen. Loading drops them, so saving under the same name cuts
  // the file to 4000 bytes.
  longer.resize(5000, 0xEE);
  write_file(dir.file("wad-tail.bin"), longer);
  ASSERT_EQ(load_image(dir.file("wad-tail.bin").c_str()), 1);
  ASSERT_EQ(save_image(dir.file("wad-tail.bin").c_str()), 1);
  EXPECT_EQ(read_file(dir.file("wad-tail.bin")), bytes);
}

// The directory itself can be written to, so putting a new file in place of this name would
// succeed there. The refusal has to come from the mode of the file, which must keep its bytes and
// its mode.
TEST_F(EndoomFileTest, ReadOnlyFileIsRefusedAndKept) {
  std::vector<uint8_t> old = all_values_screen();
  write_file(dir.file("ro.bin"), old);
  ASSERT_EQ(chmod(dir.file("ro.bin").c_str(), 0444), 0);
  fill_pattern(6);
  EXPECT_EQ(save_image(dir.file("ro.bin").c_str()), 0);
  EXPECT_EQ(read_file(dir.file("ro.bin")), old);
  EXPECT_EQ(mode_of(dir.file("ro.bin")), 0444u);
  EXPECT_EQ(dir.names(), std::set<std::string>{"ro.bin"}) << "no temporary file left behind";
}

TEST_F(EndoomFileTest, ReadOnlyDirectoryIsRefused) {
  fs::create_directory(dir.file("locked"));
  write_file(dir.file("locked/old.bin"), {1, 2, 3});
  // Without write permission on the directory, a new name can't be created and an old one can't be
  // replaced, so both saves are refused.
  ASSERT_EQ(chmod(dir.file("locked").c_str(), 0555), 0);
  fill_pattern(7);
  EXPECT_EQ(save_image(dir.file("locked/new.bin").c_str()), 0);
  EXPECT_EQ(save_image(dir.file("locked/old.bin").c_str()), 0);
  EXPECT_EQ(names_in(dir.file("locked")), std::set<std::string>{"old.bin"}) << "nothing created";
  EXPECT_EQ(read_file(dir.file("locked/old.bin")), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(EndoomFileTest, OtherUnwritableNamesAreRefused) {
  fs::create_directory(dir.file("sub"));
  for (const std::string& path : {std::string(), dir.file("sub"), dir.file("nowhere/x.bin")}) {
    EXPECT_EQ(save_image(path.c_str()), 0) << "'" << path << "'";
  }
  EXPECT_EQ(dir.names(), std::set<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(dir.file("sub")));
}

TEST_F(EndoomFileTest, WriteFailureKeepsTheOldFileAndLeavesNoTemporary) {
  std::vector<uint8_t> old = all_values_screen();
  write_file(dir.file("full.bin"), old);
  fill_pattern(15);
  // A file size limit makes the write itself fail part way.
  auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  // Just the soft limit is lowered, which lets the process raise it again. With SIGXFSZ ignored, a
  // write past 1000 bytes returns an error where the signal would otherwise end the process. Both
  // are restored before the checks, as the limit covers every file the process writes.
  struct rlimit previous {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  struct rlimit limited = previous;
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  int over_old = save_image(dir.file("full.bin").c_str());
  int new_file = save_image(dir.file("fresh.bin").c_str());
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previous_handler);
  EXPECT_EQ(over_old, 0);
  EXPECT_EQ(new_file, 0);
  EXPECT_EQ(read_file(dir.file("full.bin")), old);
  EXPECT_EQ(dir.names(), std::set<std::string>{"full.bin"});
}

TEST_F(EndoomFileTest, SaveKeepsTheOldPermissions) {
  // Modes that a newly created file would not normally get, so a save that replaces the file has
  // to carry the old mode over.
  for (mode_t mode : {0640u, 0600u, 0604u, 0755u}) {
    std::string path = dir.file("perm" + std::to_string(mode));
    write_file(path, {9, 9});
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    mouse_hide();  // the last save showed the pointer again
    fill_pattern(static_cast<int>(mode));
    std::vector<uint8_t> screen = video_bytes();
    ASSERT_EQ(save_image(path.c_str()), 1) << std::oct << mode;
    EXPECT_EQ(mode_of(path), mode) << std::oct << mode;
    EXPECT_EQ(read_file(path), screen);
  }
}

TEST_F(EndoomFileTest, SaveThroughALinkWritesItsTarget) {
  write_file(dir.file("real.bin"), {1, 2, 3});
  fs::create_directory(dir.file("links"));
  // The relative target counts from the folder of the link, not from the working directory:
  // links/../real.bin is real.bin. The third link names a file that does not exist yet.
  fs::create_symlink("../real.bin", dir.file("links/relative.bin"));
  fs::create_symlink(dir.file("real.bin"), dir.file("absolute.bin"));
  fs::create_symlink("later.bin", dir.file("dangling.bin"));
  for (const std::string& link : {dir.file("links/relative.bin"), dir.file("absolute.bin")}) {
    mouse_hide();
    // The seed is the length of the link's path, which differs between the two, so the second save
    // can't pass on bytes left by the first.
    fill_pattern(static_cast<int>(link.size()));
    std::vector<uint8_t> screen = video_bytes();
    ASSERT_EQ(save_image(link.c_str()), 1) << link;
    EXPECT_TRUE(fs::is_symlink(link)) << link << " is still a link";
    EXPECT_EQ(read_file(dir.file("real.bin")), screen) << link;
  }
  EXPECT_EQ(fs::read_symlink(dir.file("links/relative.bin")), "../real.bin");

  mouse_hide();
  fill_pattern(12);
  std::vector<uint8_t> screen = video_bytes();
  ASSERT_EQ(save_image(dir.file("dangling.bin").c_str()), 1);
  EXPECT_TRUE(fs::is_symlink(dir.file("dangling.bin")));
  EXPECT_EQ(read_file(dir.file("later.bin")), screen) << "the file the link names is created";
  EXPECT_EQ(dir.names(), (std::set<std::string>{"real.bin", "links", "absolute.bin", "dangling.bin", "later.bin"}));
  EXPECT_EQ(names_in(dir.file("links")), std::set<std::string>{"relative.bin"});
}

TEST_F(EndoomFileTest, SavedFileHoldsTheDocumentNotThePointer) {
  fill_pattern(13);
  poke(40, 12, 'P', 0x1F);
  // Recorded before the pointer is shown. Showing it turns the attribute at (40, 12) from 0x1F
  // into 0x60 in video memory, and the saved file must hold 0x1F.
  std::vector<uint8_t> screen = video_bytes();
  pc::move_pointer_to_cell(40, 12);
  mouse_show();
  ASSERT_EQ(attr_at(40, 12), 0x60);
  ASSERT_EQ(save_image(dir.file("shown.bin").c_str()), 1);
  EXPECT_EQ(read_file(dir.file("shown.bin")), screen);
  EXPECT_EQ(pointer_visible, 1);
  EXPECT_EQ(attr_at(40, 12), 0x60) << "the pointer is back";
}

TEST_F(EndoomFileTest, LongestFileNameSaves) {
  // As long as the file system allows a name to be.
  std::string name(255, 'n');
  fill_pattern(14);
  std::vector<uint8_t> screen = video_bytes();
  ASSERT_EQ(save_image(dir.file(name).c_str()), 1);
  EXPECT_EQ(read_file(dir.file(name)), screen);
  ASSERT_EQ(save_image(dir.file(name).c_str()), 1) << "and saves again over itself";
  EXPECT_EQ(dir.names(), std::set<std::string>{name});
}

// Names that are not regular files: nothing is waited on, read or written.
TEST_F(EndoomFileTest, OnlyRegularFilesAreLoadedOrSaved) {
  // Opening a pipe with nobody at its other end normally waits, so the kind of file has to be
  // known before a plain open. The second pipe is also named below with a lump after its .wad
  // name.
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.wad").c_str(), 0644), 0);
  fs::create_directory(dir.file("folder"));
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock_path = dir.file("sock");
  // The path must fit in the address with its closing zero, which the copy below includes.
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sock_path.c_str(), sock_path.size() + 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(sock, 1), 0);
  // A device of our own, so that a save gone wrong can't touch the real one.
  bool own_device = mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  fs::create_symlink("pipe", dir.file("to-pipe"));
  std::vector<std::string> names = {dir.file("pipe"), dir.file("pipe.wad"), dir.file("to-pipe"), dir.file("folder"), sock_path,
                                    dir.file("pipe.wad:ENDOOM")};
  if (own_device) names.push_back(dir.file("null"));
  const std::set<std::string> present = dir.names();

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    fill_pattern(8);
    std::vector<uint8_t> screen = video_bytes();
    // The time limit turns a call that waits into a failure instead of a test run that hangs. The
    // result and the unchanged screen are checked inside the call and come back as one number.
    EXPECT_EQ(within(3000, [&] { return load_image(name.c_str()) == 0 && video_bytes() == screen ? 1 : 0; }), 1)
        << "refused at once, the screen as it was";
    EXPECT_EQ(within(3000, [&] { return save_image(name.c_str()); }), 0);
  }
  // The system's null device, which would read as an empty file.
  fill_pattern(9);
  std::vector<uint8_t> screen = video_bytes();
  // Loaded but not saved to, since this is the real device. Its end comes at once, so without the
  // check it would load like an empty file and blank the screen.
  EXPECT_EQ(load_image("/dev/null"), 0);
  EXPECT_EQ(video_bytes(), screen);

  close(sock);
  EXPECT_EQ(dir.names(), present) << "nothing created or replaced";
  struct stat st {};
  // lstat looks at the name itself, so this shows that the pipe was not replaced by a regular
  // file.
  ASSERT_EQ(lstat(dir.file("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(sock_path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  if (own_device) {
    ASSERT_EQ(lstat(dir.file("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

// Links in a sticky folder that anyone may write to, as /tmp is: the
// system follows only those of the user or of the folder's owner, and so
// does a save.
struct LinkRow {
  const char* name;
  mode_t folder_mode;
  bool folder_someone_elses;
  bool link_someone_elses;
  bool followed;
};

class ProtectedLinks : public EndoomFileTest, public ::testing::WithParamInterface<LinkRow> {};

// Differs from 0, the user the test must run as, so files given to it belong to another user.
constexpr uid_t kSomeoneElse = 65534;

TEST_P(ProtectedLinks, AreFollowedOnlyAsTheSystemFollowsThem) {
  const LinkRow& row = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  write_file(dir.file("target.bin"), {1, 2, 3});
  fs::create_directory(dir.file("shared"));
  ASSERT_EQ(chmod(dir.file("shared").c_str(), row.folder_mode), 0);
  if (row.folder_someone_elses) {
    ASSERT_EQ(chown(dir.file("shared").c_str(), kSomeoneElse, kSomeoneElse), 0);
  }
  fs::create_symlink(dir.file("target.bin"), dir.file("shared/link.bin"));
  if (row.link_someone_elses) {
    // lchown changes the owner of the link; chown would follow it and change the target.
    ASSERT_EQ(lchown(dir.file("shared/link.bin").c_str(), kSomeoneElse, kSomeoneElse), 0);
  }
  // Reached through a link of the user's own elsewhere as well.
  fs::create_symlink(dir.file("shared/link.bin"), dir.file("mine.bin"));

  for (const std::string& name : {dir.file("shared/link.bin"), dir.file("mine.bin")}) {
    SCOPED_TRACE(name);
    // The target is reset for each name, so a save refused the second time is not hidden by what
    // the first one wrote.
    write_file(dir.file("target.bin"), {1, 2, 3});
    mouse_hide();
    fill_pattern(static_cast<int>(name.size()));
    std::vector<uint8_t> screen = video_bytes();
    // A link that may not be followed makes the save fail with the target unchanged. The same
    // holds when it is reached through mine.bin, so each link on the way has to be checked and not
    // just the first.
    EXPECT_EQ(save_image(name.c_str()), row.followed ? 1 : 0);
    const std::vector<uint8_t> old = {1, 2, 3};
    EXPECT_EQ(read_file(dir.file("target.bin")), row.followed ? screen : old);
    EXPECT_TRUE(fs::is_symlink(dir.file("shared/link.bin")));
    EXPECT_EQ(fs::read_symlink(dir.file("shared/link.bin")), dir.file("target.bin"));
    EXPECT_EQ(names_in(dir.file("shared")), std::set<std::string>{"link.bin"}) << "nothing left beside it";
  }
}

// A link is refused when the folder is sticky, others may write to it, and the link belongs
// neither to the user nor to the folder's owner. Each later row changes one of these: 0777 lacks
// the sticky bit, and 01775 lacks write permission for others.
INSTANTIATE_TEST_SUITE_P(Cases, ProtectedLinks,
                         ::testing::Values(LinkRow{"SomeoneElsesInASharedFolder", 01777, false, true, false},
                                           LinkRow{"TheUsersOwn", 01777, false, false, true},
                                           LinkRow{"TheFolderOwners", 01777, true, true, true},
                                           LinkRow{"InAFolderThatIsNotSticky", 0777, false, true, true},
                                           LinkRow{"InAStickyFolderOnlyItsGroupWrites", 01775, false, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
