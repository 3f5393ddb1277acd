// The emergency copy: written only when the document changed, beside the
// file, else in the home folder, else in the temporary folder; and the
// endings forced from outside that write it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;
namespace fs = std::filesystem;

namespace {

// An 'x' typed at (5, 6), the pointer moved off it.
Script an_edit() { return Script().click(5, 6).text("x").move(40, 20); }

using support::names_in;

// A fresh folder as the working directory, holding "folder" (where the
// picture is), "home" (HOME) and "temp" (TMPDIR); any of them can be made a
// read-only or a full file system.
class EmergencyCopy : public ::testing::Test {
 protected:
  // Being the working directory, it makes relative names such as "folder/..." resolve inside it.
  // It is destroyed after TearDown has run, so the mounts are gone before the directory is
  // removed.
  WorkDir base;
  // Absolute paths in the order they were mounted; TearDown walks them backwards.
  std::vector<std::string> mounts;
  // Empty when the variable was not set, which restore must tell apart from a variable set to an
  // empty string.
  std::optional<std::string> old_home, old_tmpdir;
  // Unique, as the temporary folder may be the system's own.
  const std::string pic = "pic-" + std::to_string(getpid()) + ".bin";

  // Saves HOME and TMPDIR before replacing them, and writes the picture while all three folders
  // are still ordinary ones. A later mount carries the picture over.
  void SetUp() override {
    for (const char* d : {"folder", "home", "temp"}) fs::create_directory(d);
    if (const char* h = std::getenv("HOME")) old_home = h;
    if (const char* t = std::getenv("TMPDIR")) old_tmpdir = t;
    setenv("HOME", (base / "home").c_str(), 1);
    setenv("TMPDIR", (base / "temp").c_str(), 1);
    write_file(picture(), pattern(3));
  }
  // Later mounts go first. One that is still busy is reported as a failure and then detached, so
  // the directory can still be removed; ADD_FAILURE does not return, so the variables are put back
  // in any case.
  void TearDown() override {
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
      if (umount2(it->c_str(), 0) != 0) {
        ADD_FAILURE() << "unmounting " << *it << ": " << std::strerror(errno) << "; detached instead";
        umount2(it->c_str(), MNT_DETACH);
      }
    }
    restore("HOME", old_home);
    restore("TMPDIR", old_tmpdir);
  }
  // A variable that was not set before is removed again, not left behind as an empty one.
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  // Relative on purpose: the program gets this very string on its command line, and the tests
  // expect it unchanged in the lines on standard error.
  std::string picture() const { return "folder/" + pic; }

  // A small file system over DIR, keeping what DIR held. Empty when done;
  // the reason otherwise.
  std::string mount_over(const std::string& dir) {
    // A mount hides what the folder held, so the files are read into memory first and written
    // again into the new file system.
    std::vector<std::pair<std::string, Screen>> kept;
    for (const auto& e : fs::directory_iterator(dir)) kept.push_back({e.path().string(), read_file(e.path())});
    std::string at = (base / dir).string();
    // 64k is only 16 blocks of 4096 bytes, so make_full has little to write.
    if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
      return std::string("a small tmpfs can't be mounted here (") + std::strerror(errno) +
             "); mounting needs root or CAP_SYS_ADMIN";
    }
    // Noted as soon as the mount stands, so TearDown removes it even when a later step fails or
    // the test is skipped.
    mounts.push_back(at);
    for (const auto& [name, bytes] : kept) write_file(name, bytes);
    return "";
  }
  // Mounted writable first, because the kept files must be written back, and only then switched to
  // read-only. Permission bits would not do here: mounting needs root or a like capability, and
  // root can write despite them.
  std::string make_read_only(const std::string& dir) {
    std::string why = mount_over(dir);
    if (!why.empty()) return why;
    std::string at = (base / dir).string();
    // A remount sets the flags anew, so nosuid and nodev are given again along with read-only.
    if (mount("tmpfs", at.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") != 0)
      return std::string("remounting read-only: ") + std::strerror(errno);
    return "";
  }
  // Filled until a 4000-byte file can't fit.
  std::string make_full(const std::string& dir) {
    std::string why = mount_over(dir);
    if (!why.empty()) return why;
    int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return "no filler file";
    std::vector<char> block(4096, 'f');
    // A short write still counts as progress; the loop ends at the first write that stores nothing
    // or fails.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
    struct statvfs vfs {};
    // The loop could also have stopped for another reason, so the count of free blocks must be
    // zero before the folder passes as full.
    if (statvfs(dir.c_str(), &vfs) != 0 || vfs.f_bavail != 0) return "the file system did not fill";
    return "";
  }

  // The document after the edit, as the copy must hold it.
  Screen edited_document() {
    // This run has no forced ending, so the expected bytes come from the screen and not from the
    // copy being tested.
    run({picture()}, an_edit());
    return document();
  }
};

// One row of the table: how the three folders are prepared and where the copy must then be. The
// folders are tried in the order folder, home, temp, so lands_in names the first one that is
// neither read-only nor full.
struct PlaceCase {
  const char* name;
  std::vector<std::string> read_only;  // of folder, home, temp
  std::vector<std::string> full;
  bool older_copy_at_home;
  const char* lands_in;  // folder, home or temp; empty: lost
  bool numbered;         // NAME.save is taken: NAME.save.1
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the fixture with a parameter, so the table-driven tests share the folders and mounts of
// the plain ones.
class CopyPlaces : public EmergencyCopy, public ::testing::WithParamInterface<PlaceCase> {};

// Lists the three folders before and after the run and looks only at the names that were added.
// This finds the copy and also shows that the places that refused it kept no partial file.
TEST_P(CopyPlaces, FirstFolderThatTakesItAndStandardErrorSaysWhere) {
  const PlaceCase& c = GetParam();
  const std::string older = "an older copy";
  // Written before any mount, while home surely takes files.
  if (c.older_copy_at_home) {
    write_file("home/" + pic + ".save", older);
  }
  for (const std::string& d : c.read_only) {
    std::string why = make_read_only(d);
    // Without the right to mount, the case is skipped and not failed. The row with no prepared
    // folder needs no mount and runs anywhere.
    if (!why.empty()) GTEST_SKIP() << why;
  }
  for (const std::string& d : c.full) {
    std::string why = make_full(d);
    if (!why.empty()) GTEST_SKIP() << why;
  }
  std::map<std::string, std::set<std::string>> before;
  // Taken after the mounts, so the filler file and an older copy don't count as added.
  for (const char* d : {"folder", "home", "temp"}) before[d] = names_in(d);
  const Screen want = edited_document();

  Result r = run({picture()}, then(an_edit(), Script().hang_up(129)));
  EXPECT_EQ(r.status, 129);

  std::map<std::string, std::set<std::string>> added;
  for (const char* d : {"folder", "home", "temp"}) {
    for (const std::string& n : names_in(d))
      if (!before[d].count(n)) added[d].insert(n);
  }
  // An empty lands_in means that every place refused: no file may appear, and the reason must be
  // given for each place.
  if (!*c.lands_in) {
    EXPECT_TRUE(added.empty()) << ::testing::PrintToString(added);
    EXPECT_NE(r.err.find("the screen was lost"), std::string::npos) << r.err;
    // Why, for each place tried.
    for (const char* d : {"folder", "home", "temp"}) {
      // Beside the file the name is shown as it was typed, relative; home and temp come from the
      // variables and are shown as absolute paths.
      std::string tried = d == std::string("folder") ? picture() + ".save" : (base / d / (pic + ".save")).string();
      EXPECT_NE(r.err.find("could not be saved to " + tried + ": Read-only file system"), std::string::npos)
          << r.err;
    }
    return;
  }
  // On a full file system a name may be created although its bytes don't fit. Exactly one folder
  // with an added name shows that no such remains were left.
  ASSERT_EQ(added.size(), 1u) << ::testing::PrintToString(added) << "\n" << r.err;
  ASSERT_EQ(added.begin()->first, c.lands_in) << r.err;
  // For pic-123.bin the copy is pic-123.bin.save, or pic-123.bin.save.1 when the first name is
  // taken.
  const std::string name = pic + (c.numbered ? ".save.1" : ".save");
  ASSERT_EQ(added.begin()->second, std::set<std::string>{name}) << r.err;
  const fs::path copy = fs::path(c.lands_in) / name;
  EXPECT_EQ(read_file(copy), want);
  if (c.older_copy_at_home) {
    // The older copy keeps its bytes: the new one took a number and did not replace it.
    EXPECT_EQ(read_file<std::string>("home/" + pic + ".save"), older);
  }
  const std::string shown_name = c.lands_in == std::string("folder") ? picture() + ".save" : (base / copy).string();
  EXPECT_NE(r.err.find("the screen was saved to " + shown_name + "\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("lost"), std::string::npos) << r.err;
  // Away from the file, two more things must hold: the mode is 0600, and standard error also tells
  // why the first place refused.
  if (c.lands_in != std::string("folder")) {
    struct stat st {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the user reads a copy in a shared folder";
    EXPECT_NE(r.err.find("could not be saved to " + picture() + ".save: "), std::string::npos)
        << "why not beside the file: " << r.err;
  }
  EXPECT_EQ(read_file(picture()), pattern(3)) << "the file itself is untouched";
}

// The rows close the places one after another from the front of the search. Read-only and full are
// separate rows because they fail differently: one refuses any change, the other runs out of room.
INSTANTIATE_TEST_SUITE_P(
    Folders, CopyPlaces,
    ::testing::Values(PlaceCase{"BesideTheFile", {}, {}, false, "folder", false},
                      PlaceCase{"HomeWhenTheFolderIsReadOnly", {"folder"}, {}, false, "home", false},
                      PlaceCase{"HomeWhenTheFolderIsFull", {}, {"folder"}, false, "home", false},
                      PlaceCase{"HomeNumberedBesideAnOlderCopy", {"folder"}, {}, true, "home", true},
                      PlaceCase{"TempWhenHomeIsReadOnlyToo", {"folder", "home"}, {}, false, "temp", false},
                      PlaceCase{"TempWhenHomeIsFull", {"folder"}, {"home"}, false, "temp", false},
                      PlaceCase{"LostWhenNoFolderTakesIt", {"folder", "home", "temp"}, {}, false, "", false}),
    [](const auto& p) { return std::string(p.param.name); });

// With TMPDIR unset the copy goes to the real /tmp, outside the test's own directory. That is why
// the picture's name holds the process number and why the test removes the copy itself.
TEST_F(EmergencyCopy, TemporaryFolderIsTmpWithoutTmpdir) {
  for (const char* d : {"folder", "home"}) {
    std::string why = make_read_only(d);
    if (!why.empty()) GTEST_SKIP() << why;
  }
  unsetenv("TMPDIR");
  const fs::path copy = fs::path("/tmp") / (pic + ".save");
  // A leftover of the same name would push the new copy to a numbered name, and the check below
  // would then read the old bytes.
  fs::remove(copy);
  const Screen want = edited_document();
  Result r = run({picture()}, then(an_edit(), Script().hang_up(143)));
  EXPECT_EQ(r.status, 143);
  ASSERT_TRUE(fs::exists(copy)) << r.err;
  EXPECT_EQ(read_file(copy), want);
  EXPECT_NE(r.err.find("the screen was saved to " + copy.string()), std::string::npos) << r.err;
  fs::remove(copy);
}

// Nothing of the run would be lost: no copy anywhere, nothing said.
struct UnchangedCase {
  const char* name;
  Script script;
  friend void PrintTo(const UnchangedCase& c, std::ostream* os) { *os << c.name; }
};

class Unchanged : public EmergencyCopy, public ::testing::WithParamInterface<UnchangedCase> {};

// The hang-up comes after each script, so the ending is the same as in the tests that do get a
// copy; only the state of the document differs. An empty standard error shows that no place was
// even reported as tried.
TEST_P(Unchanged, NoCopyIsWritten) {
  Result r = run({picture()}, then(GetParam().script, Script().hang_up(143)));
  EXPECT_EQ(r.status, 143);
  EXPECT_EQ(names_in("folder"), std::set<std::string>{pic});
  EXPECT_TRUE(names_in("home").empty());
  EXPECT_TRUE(names_in("temp").empty());
  EXPECT_EQ(r.err, "");
}

// The saved row was edited, but file and document agree again at the end. The F1 row ends with a
// window covering the screen, which must not be taken for a change.
INSTANTIATE_TEST_SUITE_P(
    Documents, Unchanged,
    ::testing::Values(UnchangedCase{"AsLoaded", Script()},
                      UnchangedCase{"OnlyThePointerMoved", Script().click(5, 6).move(30, 9)},
                      UnchangedCase{"EditedThenSaved", then(an_edit(), Script().key(kF2).key(kEnter))},
                      UnchangedCase{"InsideAWindowOverIt", Script().key(kF1)}),
    [](const auto& p) { return std::string(p.param.name); });

// With no file named, the copy is called vellumix.save and goes to the working directory. The
// first run must leave nothing, or the second would find that name taken.
TEST_F(EmergencyCopy, BlankStartWithoutAFileLeavesNoCopyUntilEdited) {
  Result r = run({}, Script().hang_up(143));
  EXPECT_EQ(r.status, 143);
  EXPECT_FALSE(fs::exists("vellumix.save"));
  EXPECT_EQ(r.err, "");

  r = run({}, then(an_edit(), Script().hang_up(143)));
  EXPECT_EQ(r.status, 143);
  ASSERT_TRUE(fs::exists("vellumix.save")) << r.err;
  Screen copy = read_file("vellumix.save");
  EXPECT_EQ(ch_of(copy, 5, 6), 'x');
}

// Endings forced from outside the program, on a document that changed.
struct EndingCase {
  // status is the exit status the run must end with; 0 also marks the breaks, after which the test
  // expects the earlier screen back.
  const char* name;
  Script ending;
  int status;
  bool copy;
  friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class ForcedEnding : public EmergencyCopy, public ::testing::WithParamInterface<EndingCase> {};

// The same edit comes before each ending, so whether a copy appears depends on the ending alone.
TEST_P(ForcedEnding, CopyOnlyWhenDueThenTheRunEnds) {
  const EndingCase& c = GetParam();
  const Screen want = edited_document();
  Options o;
  // Another seed than the picture's, so the screen from before the start can't be mistaken for the
  // document.
  o.starting_screen = pattern(9);
  Result r = run({picture()}, then(an_edit(), c.ending), o);
  EXPECT_FALSE(r.script_exhausted) << "acted on before the next wait";
  EXPECT_EQ(r.status, c.status);
  EXPECT_TRUE(r.gave_back);
  if (c.copy) {
    ASSERT_TRUE(fs::exists(picture() + ".save")) << r.err;
    EXPECT_EQ(read_file(picture() + ".save"), want);
    EXPECT_NE(r.err.find("saved to " + picture() + ".save"), std::string::npos) << r.err;
  } else {
    EXPECT_EQ(names_in("folder"), std::set<std::string>{pic});
    EXPECT_EQ(r.err, "");
  }
  // A break puts the screen from before the start back.
  if (c.status == 0) {
    EXPECT_EQ(screen_bytes(), *o.starting_screen);
  }
}

// Both breaks end with status 0, but only the one from outside leaves a copy; Ctrl+Break on the
// keyboard drops the edit without a word.
INSTANTIATE_TEST_SUITE_P(
    Signals, ForcedEnding,
    ::testing::Values(EndingCase{"BreakFromOutside", Script().outside_brk(), 0, true},
                      EndingCase{"CtrlBreak", Script().brk(), 0, false},
                      EndingCase{"HangUp", Script().hang_up(129), 129, true},
                      EndingCase{"HangUpHandedOverWhileDrawing", Script().hang_up_at_draw(143), 143, true}),
    [](const auto& p) { return std::string(p.param.name); });

// The counterpart of the break row above: the click moves the cursor but changes no cell, so even
// a break from outside has nothing to keep.
TEST_F(EmergencyCopy, BreakFromOutsideWithoutAnEditLeavesNoCopy) {
  Result r = run({picture()}, Script().click(5, 6).outside_brk());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(names_in("folder"), std::set<std::string>{pic});
  EXPECT_EQ(r.err, "");
}

// A name too long to take ".save" still gets its copy: the name cut to fit
// the folder, keeping ".save" and the numbering, in whichever place takes it.
struct LongNameCase {
  // length counts bytes, not characters, and includes the two-byte character and ".bin".
  const char* name;
  size_t length;                   // of the file's own name
  std::vector<std::string> read_only;  // of folder, home
  const char* lands_in;
  bool older_copy;                 // the cut NAME.save is taken: NAME.save.1
  friend void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.name; }
};

class LongName : public EmergencyCopy, public ::testing::WithParamInterface<LongNameCase> {};

// Finds the copy by its ending, because the exact cut is left to the program. The checks ask only
// that the name fits, starts as the file's own does and splits no character.
TEST_P(LongName, TheCopyTakesAShorterName) {
  const LongNameCase& c = GetParam();
  // A two-byte character where the cut falls: never split.
  std::string own = std::string(c.length - 6, 'n') + "\xc3\xa9.bin";
  // length - 6 letters, 2 bytes for the accented character and 4 for ".bin" add up to length. At
  // 255 the letters fill 249 bytes, and ".save" leaves room for 250, so a plain cut would keep
  // just the first byte of the character.
  ASSERT_EQ(own.size(), c.length);
  const std::string file = "folder/" + own;
  write_file(file, pattern(4));
  const std::string suffix = c.older_copy ? ".save.1" : ".save";
  for (const std::string& d : c.read_only) {
    std::string why = make_read_only(d);
    if (!why.empty()) GTEST_SKIP() << why;
  }
  // Takes the name the program would choose first: 250 bytes and ".save" make 255. With ".save.1"
  // only 248 bytes are left, and for the 253-byte name that cut falls inside the two-byte
  // character again.
  if (c.older_copy) write_file(std::string(c.lands_in) + "/" + own.substr(0, 250) + ".save", "older");

  Result r = run({file}, then(an_edit(), Script().hang_up(143)));
  EXPECT_EQ(r.status, 143);
  std::set<std::string> copies;
  for (const std::string& n : names_in(c.lands_in))
    if (n != own && n.size() > suffix.size() &&
        n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
      copies.insert(n);
  // The suffix test passes over the older copy, which ends in ".save" and not ".save.1". Requiring
  // more than the suffix also means the stem below is not empty, so back() may be called.
  ASSERT_EQ(copies.size(), 1u) << ::testing::PrintToString(copies) << "\n" << r.err;
  const std::string copy = *copies.begin();
  EXPECT_LE(copy.size(), 255u);
  const std::string stem = copy.substr(0, copy.size() - suffix.size());
  EXPECT_EQ(own.compare(0, stem.size(), stem), 0) << "the copy's name starts as the file's: " << copy;
  // 0xC3 is the first byte of the two-byte character; a stem ending in it would have lost the
  // second.
  EXPECT_NE(static_cast<uint8_t>(stem.back()), 0xC3) << "a character cut in two";
  const Screen copied = read_file(std::string(c.lands_in) + "/" + copy);
  EXPECT_EQ(ch_of(copied, 5, 6), 'x');
  EXPECT_NE(r.err.find("the screen was saved to "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("lost"), std::string::npos) << r.err;
  if (c.older_copy) {
    EXPECT_EQ(read_file<std::string>(std::string(c.lands_in) + "/" + own.substr(0, 250) + ".save"), "older");
  }
}

// 251 is the shortest length that needs a cut, since 251 + 5 = 256 passes the limit of 255. The
// last two rows show that the cut name is also used in home and temp.
INSTANTIATE_TEST_SUITE_P(
    Names, LongName,
    ::testing::Values(LongNameCase{"Beside251", 251, {}, "folder", false},
                      LongNameCase{"Beside252", 252, {}, "folder", false},
                      LongNameCase{"Beside255", 255, {}, "folder", false},
                      LongNameCase{"BesideNumbered", 253, {}, "folder", true},
                      LongNameCase{"Home", 254, {"folder"}, "home", false},
                      LongNameCase{"Temp", 255, {"folder", "home"}, "temp", false}),
    [](const auto& p) { return std::string(p.param.name); });

// A name that fits keeps its whole name and ".save".
TEST_F(EmergencyCopy, ANameThatFitsIsNotCut) {
  // One byte below the limit, so the copy must keep the full name; cutting too early would fail
  // here.
  const std::string own = std::string(245, 'f') + ".bin";  // 249 + ".save": 254
  write_file("folder/" + own, pattern(4));
  Result r = run({"folder/" + own}, then(an_edit(), Script().hang_up(143)));
  EXPECT_EQ(r.status, 143);
  EXPECT_TRUE(fs::exists("folder/" + own + ".save")) << r.err;
}

}  // namespace
