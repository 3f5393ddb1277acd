// F2 while another program holds the file's write lock: the editor waits a
// little, then says the file is busy and writes nothing; a file that the
// other program wrote or replaced meanwhile gets the "changed on disk"
// question, never a silent overwrite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/wad_builder.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

// The WAD's ENDOOM starts after its 12-byte header and a 3-byte PLAYPAL.
constexpr size_t kScreenAt = 15;

Screen wad_holding(const Screen& screen) {
  return support::build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen}});
}

const Script kTyping = Script().click(5, 6).text("hi");
const std::string kQuestion = "changed on disk. Overwrite? (y/n)";

Screen typed_over(const std::string& name) {
  run({name}, kTyping);
  return document();
}

TEST(WriteLockInEditor, ABusyFileIsToldAboutAndLeftAsItWas) {
  struct Case {
    const char* name;
    Screen file;
  };
  const Case cases[] = {{"pic.bin", pattern(1)}, {"mod.wad", wad_holding(pattern(1))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    write_file(c.name, c.file);
    Screen want = typed_over(c.name);
    write_file(c.name, c.file);
    {
      int fd = open(c.name, O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
      Result r = run({c.name}, then(kTyping, Script().key(kF2).key(kEnter)));
      EXPECT_TRUE(r.script_exhausted) << "waiting in the error window";
      std::string m = std::string(c.name) + " is being written by another program";
      EXPECT_EQ(text_at(19, 13, m.size()), m);
      EXPECT_EQ(attr_at(19, 13), 79);
      EXPECT_EQ(read_file(c.name), c.file);
      close(fd);
    }
    // Free again, the same save works.
    Result r = run({c.name}, then(kTyping, Script().key(kF2).key(kEnter).key(kEsc).text("y")));
    EXPECT_EQ(r.status, 0);
    Screen now = read_file(c.name);
    Screen screen = std::string(c.name) == "mod.wad" ? Screen(now.begin() + kScreenAt, now.begin() + kScreenAt + 4000)
                                                     : now;
    EXPECT_EQ(screen, want);
  }
}

// Another process holds the file's lock while the editor asks for it, and
// before letting go writes the file: by a new file renamed over it, or
// into it in place.
pid_t change_while_locked(const char* name, bool rename_over, const Screen& replacement) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(name, O_RDWR | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    if (write(ready[1], "L", 1) != 1) _exit(1);
    usleep(500 * 1000);
    if (rename_over) {
      int out = open("new.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out < 0 || write(out, replacement.data(), replacement.size()) != static_cast<ssize_t>(replacement.size()))
        _exit(1);
      close(out);
      if (std::rename("new.tmp", name) != 0) _exit(1);
    } else if (pwrite(fd, replacement.data(), replacement.size(), 0) != static_cast<ssize_t>(replacement.size())) {
      _exit(1);
    }
    _exit(0);
  }
  char c;
  close(ready[1]);
  if (read(ready[0], &c, 1) != 1) pid = -1;
  close(ready[0]);
  return pid;
}

TEST(WriteLockInEditor, AFileWrittenWhileTheEditorWaitsGetsTheQuestion) {
  struct Case {
    const char* what;
    bool rename_over;
  };
  for (const Case& c : {Case{"a new file renamed over it", true}, Case{"written in place", false}}) {
    SCOPED_TRACE(c.what);
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(answer);
      WorkDir dir;
      const Screen old = wad_holding(pattern(1));
      // Theirs keeps the size, so that a write in place changes only bytes.
      Screen theirs = wad_holding(pattern(3));
      write_file("mod.wad", old);
      Screen want = typed_over("mod.wad");
      write_file("mod.wad", old);
      pid_t child = change_while_locked("mod.wad", c.rename_over, theirs);
      ASSERT_GT(child, 0);
      Result r = run({"mod.wad"}, then(kTyping, Script().key(kF2).key(kEnter)));
      EXPECT_TRUE(r.script_exhausted) << "asking";
      EXPECT_EQ(text_at(17, 13, kQuestion.size()), kQuestion);
      EXPECT_EQ(read_file("mod.wad"), theirs) << "nothing written before the answer";
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

      // Asked again with the other's file in place, the answer decides.
      write_file("mod.wad", old);
      child = change_while_locked("mod.wad", c.rename_over, theirs);
      ASSERT_GT(child, 0);
      run({"mod.wad"}, then(kTyping, Script().key(kF2).key(kEnter).text(answer)));
      ASSERT_EQ(waitpid(child, &status, 0), child);
      Screen now = read_file("mod.wad");
      if (std::string(answer) == "n") {
        EXPECT_EQ(now, theirs);
      } else {
        ASSERT_EQ(now.size(), theirs.size());
        EXPECT_EQ(Screen(now.begin() + kScreenAt, now.begin() + kScreenAt + 4000), want);
      }
    }
  }
}

}  // namespace
