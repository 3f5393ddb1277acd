// make install and make uninstall into a DESTDIR, from the tests' own
// build: what is put in place, that it works there, and that uninstall
// takes away exactly that.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/tool_support.h"

namespace tools_test {
namespace {

// Runs the source tree's make targets against a temporary root and compares the files found below
// it with fixed sets of relative paths. The fixture first plants foreign files in the same
// folders, so the sets show both what install adds and what uninstall must leave. Between the two,
// the installed programs are run from their new place and their output is checked. A second test
// passes the installed man pages and desktop entry to outside checkers, and skips where those are
// missing.
const std::string kSource = VELLUMIX_SOURCE_DIR;
const std::string kBuild = VELLUMIX_BUILD_DIR;
// The paths in the sets below repeat this prefix without its leading slash, so they have to change
// together with it.
const std::string kPrefix = "/opt/vx";

// The test compares whole sets, so a file that install gains or loses must be added or removed
// here too.
const std::set<std::string> kInstalled = {
    "opt/vx/bin/vellumix",
    "opt/vx/bin/endoom",
    "opt/vx/share/man/man1/vellumix.1",
    "opt/vx/share/man/man1/endoom.1",
    "opt/vx/share/applications/vellumix.desktop",
    "opt/vx/share/pixmaps/vellumix.png",
    "opt/vx/share/metainfo/org.vellumix.vellumix.metainfo.xml",
};
// Someone else's files in the same folders.
const std::set<std::string> kOthers = {"opt/vx/bin/other", "opt/vx/share/man/man1/other.1"};

std::string text_of(const std::string& path) {
  Bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

// The program's full name from PATH; empty when it is not there.
std::string on_path(const std::string& program) {
  // command is built into the shell, so it has to run through sh. The name goes in unquoted, so
  // pass only plain program names.
  Result r = run_program({"/bin/sh", "-c", "command -v " + program});
  std::string path = r.status == 0 ? r.out : "";
  while (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

// Directories are left out, so folders that stay behind empty after an uninstall make no
// difference to the comparison.
std::set<std::string> files_below(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

// Variables given on make's command line override the makefile's own assignments. DESTDIR goes in
// front of PREFIX, so endoom lands in ROOT/opt/vx/bin/endoom.
Result make(const std::string& target, const TempDir& root) {
  return run_program({on_path("make"), "--no-print-directory", "-C", kSource, target, "INSTALL_FROM=" + kBuild,
                      "PREFIX=" + kPrefix, "DESTDIR=" + root.path().string()});
}

class Install : public ::testing::Test {
 protected:
  TempDir root;
  void SetUp() override {
    if (on_path("make").empty()) GTEST_SKIP() << "make is missing";
    for (const std::string& other : kOthers) {
      fs::create_directories((root.path() / other).parent_path());
      // Planted before install runs, so both targets meet folders that already hold other files.
      write_file(root / other, bytes_of("not ours"));
    }
  }
  std::string at(const std::string& file) { return root / file; }
};

TEST_F(Install, PutsEachFileInPlaceAndUninstallTakesExactlyThoseAway) {
  Result installed = make("install-files", root);
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  std::set<std::string> expected = kInstalled;
  expected.insert(kOthers.begin(), kOthers.end());
  EXPECT_EQ(files_below(root.path()), expected);

  // The programs run from where they were put.
  for (const char* program : {"opt/vx/bin/vellumix", "opt/vx/bin/endoom"}) {
    struct stat st;
    ASSERT_EQ(stat(at(program).c_str(), &st), 0) << program;
    // All three execute bits must be set: mode 0755 masked with 0111 gives 0111 and passes, while
    // 0744 gives 0100 and fails.
    EXPECT_TRUE(S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111) << program;
  }
  Result version = run_program({at("opt/vx/bin/vellumix"), "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("VELLUMIX v", 0), 0u) << version.out;
  Result help = run_program({at("opt/vx/bin/endoom"), "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("endoom png"), std::string::npos);

  // The icon is what endoom draws from the icon's screen.
  Result icon = run_program(
      {at("opt/vx/bin/endoom"), "png", kSource + "/share/vellumix-icon.bin", "-o", root / "icon-again.png"});
  ASSERT_EQ(icon.status, 0) << icon.err;
  Bytes png = read_file(at("opt/vx/share/pixmaps/vellumix.png"));
  // Two empty reads would compare equal, so the size is checked first.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png, read_file(root / "icon-again.png"));
  // This file lies in the root itself and would show up as a leftover in the comparison after
  // uninstall.
  fs::remove(root / "icon-again.png");

  std::string entry = text_of(at("opt/vx/share/applications/vellumix.desktop"));
  // The newlines at both ends make each text match a whole line, not part of a longer one.
  for (const char* line : {"\nExec=vellumix --window %f\n", "\nTerminal=false\n", "\nIcon=vellumix\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;

  Result uninstalled = make("uninstall", root);
  ASSERT_EQ(uninstalled.status, 0) << uninstalled.out << uninstalled.err;
  EXPECT_EQ(files_below(root.path()), kOthers);
  // Again, with nothing left to remove: nothing is wrong.
  Result again = make("uninstall", root);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(files_below(root.path()), kOthers);
}

// The man pages and the desktop entry, installed, pass the checkers of
// their formats without a word.
TEST_F(Install, ManPagesAndDesktopEntryPassTheirCheckers) {
  ASSERT_EQ(make("install-files", root).status, 0);
  // A skip ends the test here, so without groff the desktop entry is not checked either.
  if (on_path("groff").empty()) GTEST_SKIP() << "groff is missing (apt-get install groff-base)";
  for (const char* page : {"opt/vx/share/man/man1/vellumix.1", "opt/vx/share/man/man1/endoom.1"}) {
    // -ww turns on all warnings and -z drops the formatted page, so whatever is still printed is a
    // complaint. The status alone could be 0 despite warnings, which is why the output must be
    // empty too.
    Result r = run_program({on_path("groff"), "-man", "-ww", "-z", at(page)});
    EXPECT_EQ(r.status, 0) << page;
    EXPECT_EQ(r.out + r.err, "") << page;
    std::string text = text_of(at(page));
    for (const char* section : {".SH SYNOPSIS", ".SH KEYS", ".SH OPTIONS", ".SH FILES", ".SH EXIT STATUS"})
      EXPECT_NE(text.find(section), std::string::npos) << page << " " << section;
  }
  // The man page checks above have already run by now, and a failure among them still counts when
  // the rest is skipped.
  if (on_path("desktop-file-validate").empty()) GTEST_SKIP() << "desktop-file-validate is missing (desktop-file-utils)";
  Result r = run_program({on_path("desktop-file-validate"), at("opt/vx/share/applications/vellumix.desktop")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
}

}  // namespace
}  // namespace tools_test
