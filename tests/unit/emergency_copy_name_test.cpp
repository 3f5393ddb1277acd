// The emergency copy's lines on standard error name files the user chose:
// those names are printed escaped, so none can retitle or clear the terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "tests/support/scripted_host.h"

using namespace script;
namespace fs = std::filesystem;

namespace {

std::set<std::string> names_in_folder(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A fresh working directory holding the picture, with HOME and TMPDIR
// inside it.
class EmergencyCopyName : public ::testing::Test {
 protected:
  fs::path base, old_cwd;
  std::optional<std::string> old_home, old_tmpdir;

  void SetUp() override {
    char tmpl[] = "/tmp/vellumix-name-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base = tmpl;
    old_cwd = fs::current_path();
    fs::current_path(base);
    fs::create_directory("home");
    fs::create_directory("temp");
    if (const char* h = std::getenv("HOME")) old_home = h;
    if (const char* t = std::getenv("TMPDIR")) old_tmpdir = t;
    setenv("HOME", (base / "home").c_str(), 1);
    setenv("TMPDIR", (base / "temp").c_str(), 1);
  }
  void TearDown() override {
    fs::current_path(old_cwd);
    restore("HOME", old_home);
    restore("TMPDIR", old_tmpdir);
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  // Loads the picture under this name, edits it, and hangs up.
  Result edit_and_hang_up(const std::string& name) {
    std::ofstream(name, std::ios::binary) << std::string(4000, '\x07');
    Script s;
    s.click(5, 6).text("x").move(40, 20).hang_up(129);
    return run({name}, s);
  }
};

TEST_F(EmergencyCopyName, TheSavedLineShowsControlCharactersAsEscapes) {
  const std::string name = "pic\x1b]0;owned\x07\x1b[2J.bin";
  Result r = edit_and_hang_up(name);
  EXPECT_EQ(r.status, 129);
  EXPECT_EQ(r.err, "VELLUMIX: the screen was saved to pic\\x1B]0;owned\\x07\\x1B[2J.bin.save\n");
  EXPECT_TRUE(fs::exists(name + ".save")) << "the copy itself has the name the user gave";
}

TEST_F(EmergencyCopyName, TheLinesOfCopiesThatFailedShowItEscapedToo) {
  const std::string name = "\x1b[2J" + std::string(20, 'n');
  // No file may grow to a screen's size: every place refuses the copy
  // (standard error, read back from a file, stays far shorter).
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  std::ofstream(name, std::ios::binary) << std::string(4000, '\x07');
  Script s;
  s.click(5, 6).text("x").move(40, 20).hang_up(129);
  sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit none = old_limit;
  none.rlim_cur = 2000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  Result r = run({name}, s);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(r.status, 129) << "out: " << r.out << "\nerr: " << r.err;
  const std::string shown = "\\x1B[2J" + std::string(20, 'n') + ".save";
  for (const fs::path& place : {fs::path(), base / "home", base / "temp"}) {
    std::string tried = place.empty() ? shown : (place / shown).string();
    EXPECT_NE(r.err.find("VELLUMIX: the screen could not be saved to " + tried + ": File too large\n"),
              std::string::npos)
        << r.err;
  }
  EXPECT_NE(r.err.find("the screen was lost"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(names_in_folder(base), (std::set<std::string>{name, "home", "temp"})) << "no empty copy left behind";
}

}  // namespace
