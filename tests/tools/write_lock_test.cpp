// Two programs writing one file: each holds the file's write lock (flock)
// for the whole of its write, so that one never renames its file over what
// the other wrote. Here the other program is this test, or the editor
// itself at a terminal beside `endoom`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/e2e_editor.h"
#include "tests/support/placed_wad.h"
#include "tests/tools/tool_support.h"

namespace tools_test {
namespace {

using Clock = std::chrono::steady_clock;

// The file's write lock, held as another program would hold it.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
  }
  ~HeldLock() { release(); }
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Whether some program holds the file's lock now.
bool lock_taken(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return taken;
}

e2e::StartOptions endoom_at_terminal(const std::vector<std::string>& args, const fs::path& cwd) {
  e2e::StartOptions o;
  o.program = ENDOOM_BINARY;
  o.args = args;
  o.cwd = cwd;
  return o;
}

struct BusyCase {
  const char* name;
  std::vector<std::string> args;
  const char* locked;  // the file written, whose lock the test holds
  friend void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }
};

class EndoomBusy : public EndoomInDir, public ::testing::WithParamInterface<BusyCase> {};

// Another program holds the lock all the while: endoom waits a little,
// then says so, and writes nothing.
TEST_P(EndoomBusy, WaitsThenRefusesAndWritesNothing) {
  const BusyCase& c = GetParam();
  write_file(dir / "mod.wad", build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}}));
  write_file(dir / "pic.bin", screen(2));
  write_file(dir / "taken.bin", screen(3));
  auto before = dir.snapshot();
  HeldLock lock(dir / c.locked);
  Clock::time_point start = Clock::now();
  Result r = run(c.args);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900)) << "it waited for the lock first";
  EXPECT_EQ(r.status, kFiles) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(std::string("'") + c.locked + "' is being written by another program"), std::string::npos)
      << r.err;
  EXPECT_EQ(dir.snapshot(), before);

  lock.release();
  Result again = run(c.args);
  EXPECT_EQ(again.status, 0) << again.err;
}

INSTANTIATE_TEST_SUITE_P(
    Writes, EndoomBusy,
    ::testing::Values(BusyCase{"InsertInPlace", {"insert", "mod.wad", "pic.bin"}, "mod.wad"},
                      BusyCase{"InsertRewriting", {"insert", "mod.wad", "pic.bin", "ENDBOOM"}, "mod.wad"},
                      BusyCase{"PackOverAScreen", {"pack", "pic.bin", "-o", "taken.bin", "--force"}, "taken.bin"},
                      BusyCase{"ExtractOverAScreen", {"extract", "mod.wad", "-o", "taken.bin", "--force"},
                               "taken.bin"}),
    [](const auto& p) { return std::string(p.param.name); });

// While endoom waits for the lock, the program holding it renames a new
// WAD over the old one: endoom writes into the new one, every lump of it
// kept, and nothing of the old one comes back.
TEST_F(EndoomInDir, AWadReplacedWhileWaitingIsOpenedAgain) {
  write_file(dir / "mod.wad", build_wad("PWAD", {{"ENDOOM", screen(1)}}));
  write_file(dir / "pic.bin", screen(2));
  HeldLock lock(dir / "mod.wad");
  e2e::PtyTerminal t;
  t.start(endoom_at_terminal({"insert", "mod.wad", "pic.bin", "ENDBOOM"}, dir.path()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  write_file(dir / "new.wad", build_wad("PWAD", {{"PLAYPAL", {4, 5, 6}}, {"ENDOOM", screen(3)}}));
  ASSERT_EQ(rename((dir / "new.wad").c_str(), (dir / "mod.wad").c_str()), 0);
  lock.release();
  ASSERT_EQ(t.wait_exit(std::chrono::seconds(10)), e2e::ExitStatus::exited(0)) << t.screen_text();
  std::vector<std::string> names;
  for (const support::PlacedLump& l : support::placed_directory(dir / "mod.wad").lumps) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"PLAYPAL", "ENDOOM", "ENDBOOM"}));
  EXPECT_EQ(support::placed_lump(dir / "mod.wad", "ENDBOOM"), screen(2));
  EXPECT_EQ(support::placed_lump(dir / "mod.wad", "ENDOOM"), screen(3));
  EXPECT_EQ(support::placed_lump(dir / "mod.wad", "PLAYPAL"), (Bytes{4, 5, 6}));
}

// A WAD of `size` bytes: ENDOOM, then one lump of nearly all the file, the
// directory at the end. The lump's first `real` bytes are bytes; the rest
// is a hole, which a rewrite skips at once.
void make_sparse_wad(const std::string& path, uint64_t size, const Bytes& endoom, uint64_t real = 0) {
  uint64_t dir_at = size - 2 * 16;
  support::write_placed_wad(path, size, {{"ENDOOM", 12, 4000}, {"HUGE", 4012, dir_at - 4012}}, dir_at,
                            {{12, endoom}, {4012, Bytes(16, 9)}});
  const Bytes chunk(1u << 20, 'Z');
  for (uint64_t at = 0; at < real; at += chunk.size()) support::write_at(path, chunk, 4012 + 16 + at);
}

// The editor saves into a 1 GiB WAD (in place) while `endoom insert`
// rewrites it (a new file renamed over it): the editor either says the
// file is busy or changed, or the file holds its screen; in the end both
// the editor's screen and endoom's lump are in the file.
TEST(TwoProgramsOnOneWad, TheEditorsSaveIsNeverLostToARewrite) {
  support::TempDir dir;
  const std::string wad = dir / "big.wad";
  const e2e::Picture blank;
  // Bytes enough that the rewrite takes a while.
  make_sparse_wad(wad, uint64_t{1} << 30, bytes_of(blank.bytes()), 160u << 20);
  write_file(dir / "pic.bin", screen(2));

  e2e::PtyTerminal editor;
  editor.start(e2e::editor({"big.wad"}, dir.path()));
  ASSERT_TRUE(e2e::wait_for_banner(editor)) << editor.screen_text();
  ASSERT_EQ(e2e::close_banner(editor, blank), "") << editor.screen_text();
  editor.send("X");
  e2e::Picture typed = blank;
  typed.set(0, 0, 'X', 0x07);
  ASSERT_TRUE(editor.wait_until([&] { return editor.row_text(0).substr(0, 1) == "X"; })) << editor.screen_text();

  e2e::PtyTerminal rewrite;
  rewrite.start(endoom_at_terminal({"insert", "big.wad", "pic.bin", "ENDBOOM"}, dir.path()));
  // F2 Enter once the rewrite is under way: its new file is there.
  auto rewriting = [&] {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind(".vellumix-", 0) == 0) return true;
    }
    return false;
  };
  Clock::time_point give_up = Clock::now() + std::chrono::seconds(5);
  while (!rewriting() && rewrite.running() && Clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(rewriting()) << "the rewrite was over before the save began";
  EXPECT_TRUE(lock_taken(wad)) << "endoom holds the lock while it rewrites";
  editor.send(e2e::key::F2);
  ASSERT_TRUE(editor.wait_shown("Save a file")) << editor.screen_text();
  editor.send(e2e::key::Enter);
  ASSERT_EQ(rewrite.wait_exit(std::chrono::seconds(60)), e2e::ExitStatus::exited(0)) << rewrite.screen_text();

  const std::string busy = "big.wad is being written by another program";
  const std::string question = "changed on disk. Overwrite? (y/n)";
  auto holds_editors_screen = [&] { return support::placed_lump(wad, "ENDOOM") == bytes_of(typed.bytes()); };
  ASSERT_TRUE(editor.wait_until([&] {
    return editor.find_text(busy) || editor.find_text(question) || holds_editors_screen();
  }, std::chrono::seconds(10))) << "a silent loss: " << editor.screen_text();
  if (editor.find_text(busy)) {
    SCOPED_TRACE("told the file was busy; the save again, the file free now");
    editor.send(" ");
    ASSERT_TRUE(editor.wait_until([&] { return !editor.find_text(busy); })) << editor.screen_text();
    editor.send(e2e::key::F2);
    ASSERT_TRUE(editor.wait_shown("Save a file")) << editor.screen_text();
    editor.send(e2e::key::Enter);
  }
  if (editor.wait_until([&] { return editor.find_text(question).has_value(); }, std::chrono::seconds(2))) {
    editor.send("y");
  }
  ASSERT_TRUE(editor.wait_until(holds_editors_screen, std::chrono::seconds(10))) << editor.screen_text();
  EXPECT_EQ(support::placed_lump(wad, "ENDBOOM"), screen(2)) << "endoom's lump kept too";
  editor.send(e2e::key::Esc);
  ASSERT_TRUE(editor.wait_shown("Do you want to quit?")) << editor.screen_text();
  editor.send("y");
  EXPECT_EQ(editor.wait_exit(), e2e::ExitStatus::exited(0));
}

}  // namespace
}  // namespace tools_test
