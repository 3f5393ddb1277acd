// The file last read or written is remembered as the system knew it, so a
// change by someone else since then is seen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>

#include "screen/file_record.h"
#include "tests/unit/editing_fixture.h"

using namespace editing;

namespace {

// Gives the file whole-second access and modification times, so that cases can match or miss a
// remembered time exactly. A failed ASSERT returns from this helper only; the calling test runs
// on.
void set_mtime(const char* path, long sec) {
  timespec times[2] = {{sec, 0}, {sec, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0);
}

}  // namespace

TEST(FileRecord, SeesEveryKindOfChangeToTheRememberedFile) {
  struct Case {
    const char* what;
    std::function<void()> change;
    int changed;
  } cases[] = {
      {"untouched", [] {}, 0},
      {"read again", [] { read_file("a.bin"); }, 0},
      {"same size, new time", [] { set_mtime("a.bin", 2000000000); }, 1},
      {"longer, same time", [] {
         // One byte more than the 4000 remembered, with the time put back, so only the size can
         // show the change.
         write_file("a.bin", Screen(4001, 1));
         set_mtime("a.bin", 1000000000);
       }, 1},
      {"replaced by another file of the same size and time", [] {
         write_file("b.bin", Screen(4000, 1));
         set_mtime("b.bin", 1000000000);
         // b.bin was made while a.bin still existed, so it is a distinct file; size and
         // modification time match the remembered ones, and neither can give the replacement away.
         std::rename("b.bin", "a.bin");
       }, 1},
      {"removed", [] { std::remove("a.bin"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    write_file("a.bin", Screen(4000, 1));
    set_mtime("a.bin", 1000000000);
    remember_file("a.bin");
    c.change();
    EXPECT_EQ(changed_on_disk("a.bin"), c.changed);
    EXPECT_EQ(changed_on_disk("./a.bin"), 0) << "only the name that was used";
    forget_file();
    EXPECT_EQ(changed_on_disk("a.bin"), 0) << "nothing remembered";
  }
}

TEST(FileRecord, ALumpNameStandsForItsWad) {
  WorkDir dir;
  write_file("g.wad", Screen(5000, 1));
  set_mtime("g.wad", 1000000000);
  remember_file("g.wad:ENDOOM");
  EXPECT_EQ(changed_on_disk("g.wad:ENDOOM"), 0);
  // One second later on the wad itself is enough, though the name asked about carries a lump.
  set_mtime("g.wad", 1000000001);
  EXPECT_EQ(changed_on_disk("g.wad:ENDOOM"), 1);
  forget_file();
}
