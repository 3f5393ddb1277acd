// The Debian package as make deb builds it: what it holds, what lintian
// says of it, and the package installed into a root of the test's own
// (dpkg --root with its own database), run there, and removed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_support.h"
#include "tests/window/x_session.h"

namespace package_test {
namespace {

using namespace std::chrono_literals;
using tools_test::Result;
using tools_test::run_program;
namespace fs = std::filesystem;

// The three macros are string literals given by the build. kOut joins its literal to "/package" at
// compile time, so a macro holding anything else would not compile.
const std::string kSource = VELLUMIX_SOURCE_DIR;
const std::string kOut = VELLUMIX_BUILD_DIR "/package";
const std::string kVersion = VELLUMIX_VERSION;

// Goes through the shell because "command -v" is built into it. An empty result means the program
// was not found; otherwise the path serves as argv[0] for run_program. The name is pasted in
// unquoted, so it has to be one plain word.
std::string on_path(const std::string& program) {
  Result r = run_program({"/bin/sh", "-c", "command -v " + program});
  std::string path = r.status == 0 ? r.out : "";
  while (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

// The machine's architecture, as the package files are named.
std::string architecture() {
  Result r = run_program({"/usr/bin/dpkg", "--print-architecture"});
  return r.out.substr(0, r.out.find('\n'));
}

// The package's files in kOut: ".deb", ".changes".
std::string built_file(const std::string& ending) {
  return kOut + "/vellumix_" + kVersion + "_" + architecture() + ending;
}

// Read as bytes, so two files compare exactly. A file that cannot be opened gives an empty string
// and no error, so callers check for existence or for expected contents.
std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A newline at the end of the text makes no empty last line, while blank lines inside the text are
// kept.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The files (not folders) below root, relative to it.
std::set<std::string> files_below(const fs::path& root) {
  // A set, so that the order in which the folders are walked does not matter when a test compares
  // it with kPackaged.
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

// The package is built once for every test here; what went wrong, if
// anything, is kept for each of them to report.
struct Built {
  // Set before the build starts, so a build that failed is not tried again by the next suite.
  bool tried = false;
  std::string missing;  // a tool the build needs, not installed
  // Holds a real result only when missing is empty, since make is not run otherwise.
  Result make;
};
Built built;

// Builds the package at most once in SetUpTestSuite, then turns the outcome kept in built into a
// skip, a failure or a ready kDeb before each test body.
class DebianPackage : public ::testing::Test {
 protected:
  // gtest calls this once for each suite, and ThrowAwayRoot inherits it. The tried flag makes the
  // second call return at once with the first build's result still in place.
  static void SetUpTestSuite() {
    if (built.tried) return;
    built.tried = true;
    for (const char* tool : {"make", "dpkg-buildpackage", "dh", "dpkg-deb"}) {
      // Collects the whole list, not just the first one missing: with dh and dpkg-deb absent it
      // reads "dh, dpkg-deb".
      if (on_path(tool).empty()) built.missing += std::string(built.missing.empty() ? "" : ", ") + tool;
    }
    if (!built.missing.empty()) return;
    tools_test::RunOptions patient;
    // 600000 ms is ten minutes, for a full package build.
    patient.timeout_ms = 600000;
    // A variable given on make's command line overrides an ordinary assignment in the makefile, so
    // the package lands in kOut, where built_file looks for it.
    built.make =
        run_program({on_path("make"), "--no-print-directory", "-C", kSource, "deb", "DEB_OUT=" + kOut}, patient);
  }
  void SetUp() override {
    // A skip or a fatal failure here keeps gtest from running the test body, so the tests may take
    // it that kDeb names an existing file.
    if (!built.missing.empty())
      GTEST_SKIP() << "needs " << built.missing << " (apt-get install make dpkg-dev debhelper)";
    ASSERT_EQ(built.make.status, 0) << built.make.out << built.make.err;
    kDeb = built_file(".deb");
    ASSERT_TRUE(fs::exists(kDeb)) << kDeb << " not built; make said: " << built.make.out;
  }
  std::string kDeb;
  // Trailing newlines are cut so that callers can compare whole values. A failing dpkg-deb is
  // reported without ending the test.
  std::string field(const std::string& name) {
    Result r = run_program({on_path("dpkg-deb"), "--field", kDeb, name});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string value = r.out;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
};

// What the package puts on the system, beyond the folders.
const std::set<std::string> kPackaged = {
    "usr/bin/vellumix",
    "usr/bin/endoom",
    "usr/share/man/man1/vellumix.1.gz",
    "usr/share/man/man1/endoom.1.gz",
    "usr/share/applications/vellumix.desktop",
    "usr/share/pixmaps/vellumix.png",
    "usr/share/metainfo/org.vellumix.vellumix.metainfo.xml",
    "usr/share/doc/vellumix/copyright",
    "usr/share/doc/vellumix/changelog.gz",
};

TEST_F(DebianPackage, HoldsTheProgramsAndTheirFilesWithTheLibrariesTheyLinkAsDepends) {
  support::TempDir dir;
  // Extraction with -x only unpacks the files: no maintainer script runs and no dpkg database is
  // touched.
  Result x = run_program({on_path("dpkg-deb"), "-x", kDeb, dir.path().string()});
  ASSERT_EQ(x.status, 0) << x.err;
  // Equality of the two sets fails on an extra file as well as on a missing one, so a newly
  // packaged file has to be added to kPackaged.
  EXPECT_EQ(files_below(dir.path()), kPackaged);
  EXPECT_EQ(field("Package"), "vellumix");
  EXPECT_EQ(field("Version"), kVersion) << "debian/changelog and CMakeLists.txt give one version";
  EXPECT_EQ(field("Suggests"), "figlet, toilet-fonts");
  // dh_shlibdeps: the libraries the programs link, each installed here.
  std::string depends = field("Depends");
  // The " (" after the name asks for a dependency with a version and keeps longer names out:
  // "libc6 (>= 2.34)" matches, "libc6-dev (>= 2.34)" does not.
  for (const char* library : {"libc6", "libstdc++6", "libpng16-16", "libgif7"})
    EXPECT_NE(depends.find(std::string(library) + " ("), std::string::npos) << library << " not in " << depends;
  EXPECT_EQ(depends.find("sdl"), std::string::npos) << "SDL is loaded when needed, not linked: " << depends;
  // The copyright file installed is ours, and names where the font came from.
  EXPECT_EQ(text_of(dir.path() / "usr/share/doc/vellumix/copyright"), text_of(kSource + "/debian/copyright"));
}

TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning) {
  // Checked here and not in SetUpTestSuite, so that a machine without lintian still runs the other
  // tests.
  if (on_path("lintian").empty()) GTEST_SKIP() << "needs lintian (apt-get install lintian)";
  const std::string changes = built_file(".changes");
  ASSERT_TRUE(fs::exists(changes));
  tools_test::RunOptions patient;
  patient.timeout_ms = 300000;
  // Without --fail-on for warnings, lintian's exit status would not show them. The loop below then
  // names each offending line by itself.
  Result r = run_program({on_path("lintian"), "--fail-on", "error,warning", changes}, patient);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const std::string& line : lines_of(r.out)) {
    // rfind with position 0 gives 0 only when the line begins with the prefix, so "E: " further
    // along a line does not count.
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
  }
  // An override is allowed only with its reason: a comment line before it.
  for (const auto& entry : fs::directory_iterator(kSource + "/debian")) {
    if (entry.path().filename().string().find("lintian-overrides") == std::string::npos) continue;
    // Empty at the start of each file, so an override on the very first line fails for want of a
    // reason.
    std::string before;
    for (const std::string& line : lines_of(text_of(entry.path()))) {
      if (!line.empty() && line[0] != '#') {
        EXPECT_EQ(before.rfind("# ", 0), 0u) << entry.path() << ": " << line << " has no reason above it";
      }
      // Override lines are remembered too, so one comment covers one override: a second override
      // right below the first has no "# " line before it and fails.
      before = line;
    }
  }
}

TEST_F(DebianPackage, MetainfoValidatesAndTheFontsLicenceIsSeaBiossOwn) {
  if (on_path("appstreamcli").empty()) GTEST_SKIP() << "needs appstreamcli (apt-get install appstream)";
  support::TempDir dir;
  ASSERT_EQ(run_program({on_path("dpkg-deb"), "-x", kDeb, dir.path().string()}).status, 0);
  // With --no-net the validator does not try the links in the file, so the result does not hang on
  // a network.
  Result v = run_program({on_path("appstreamcli"), "validate", "--no-net", "--pedantic",
                          (dir.path() / "usr/share/metainfo/org.vellumix.vellumix.metainfo.xml").string()});
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  EXPECT_NE(v.out.find("Validation was successful."), std::string::npos) << v.out;

  // The font's paragraph names the package version the font was read from,
  // the one vga/rom_font.cpp records.
  std::string copyright = text_of(kSource + "/debian/copyright");
  std::string font = text_of(kSource + "/vga/rom_font.cpp");
  const std::string mark = "seabios package ";
  size_t at = font.find(mark);
  ASSERT_NE(at, std::string::npos);
  // Takes what follows the mark up to the first comma, space or newline: "seabios package 1.16,
  // more" gives "1.16".
  std::string version = font.substr(at + mark.size(), font.find_first_of(", \n", at + mark.size()) - at - mark.size());
  EXPECT_NE(copyright.find("Files: vga/rom_font.cpp\n"), std::string::npos);
  // The newline in the sought text makes the version end its line, so "1.16" is not satisfied by
  // "1.16.2".
  EXPECT_NE(copyright.find("seabios package " + version + "\n"), std::string::npos) << version;
  EXPECT_NE(copyright.find("License: public-domain\n"), std::string::npos);
  // And seabios's own copyright file says so of the file the font is from.
  const fs::path theirs = "/usr/share/doc/seabios/copyright";
  // Placed after the checks on our own files, so those have run even where seabios is not
  // installed.
  if (!fs::exists(theirs)) GTEST_SKIP() << "needs seabios (apt-get install seabios) for its copyright file";
  std::string text = text_of(theirs);
  size_t public_domain = text.find("placed under Public Domain:");
  ASSERT_NE(public_domain, std::string::npos);
  size_t fonts = text.find("vgasrc/vgafonts.c", public_domain);
  EXPECT_NE(fonts, std::string::npos);
  // No "--" may stand between the heading and the file name. With the heading at 100 and the name
  // at 150, a "--" at 300 passes and one at 120 fails; none at all gives npos, which passes.
  EXPECT_EQ(text.find("--", public_domain) < fonts, false) << "vgafonts.c is in the public-domain paragraph";
}

// A root of the test's own with an empty dpkg database. The libraries the
// programs need are the machine's, not in this database, so the install
// is told to go on without them (--force-depends).
class ThrowAwayRoot : public DebianPackage {
 protected:
  support::TempDir root;
  void SetUp() override {
    DebianPackage::SetUp();
    // The base SetUp's skip or failed assertion returns only from that function, so it has to be
    // asked about here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(root / "var/lib/dpkg/updates");
    fs::create_directories(root / "var/lib/dpkg/info");
    // The temporary stream creates the file and closes it at once. An empty status file is a
    // database with no packages installed.
    std::ofstream(root / "var/lib/dpkg/status");
  }
  // Puts the options for the throw-away root before the caller's arguments, so each call works on
  // the same root and database.
  Result dpkg(std::vector<std::string> args) {
    std::vector<std::string> argv = {on_path("dpkg"), "--root=" + root.path().string(),
                                     "--admindir=" + (root / "var/lib/dpkg").string()};
    // dpkg refuses to install or remove for an ordinary user unless told to go on.
    if (geteuid() != 0) argv.push_back("--force-not-root");
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv);
  }
  std::string at(const std::string& file) { return root / file; }
};

TEST_F(ThrowAwayRoot, InstalledProgramsRunAndRemovalLeavesNoneOfItsFiles) {
  std::set<std::string> database_before = files_below(root.path());
  Result in = dpkg({"--force-depends", "-i", kDeb});
  ASSERT_EQ(in.status, 0) << in.out << in.err;
  for (const std::string& file : kPackaged) EXPECT_TRUE(fs::is_regular_file(at(file))) << file;
  Result status = dpkg({"--status", "vellumix"});
  EXPECT_NE(status.out.find("Status: install ok installed"), std::string::npos) << status.out;

  Result version = run_program({at("usr/bin/vellumix"), "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "VELLUMIX v" + kVersion + "\n");
  Result help = run_program({at("usr/bin/endoom"), "--help"});
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: endoom COMMAND", 0), 0u) << help.out;
  // The installed manual pages read cleanly.
  if (!on_path("groff").empty()) {
    for (const char* page : {"usr/share/man/man1/vellumix.1.gz", "usr/share/man/man1/endoom.1.gz"}) {
      // The pipe's exit status is groff's. Since -ww turns on the warnings and -z drops the
      // formatted page, any output left is a complaint, and the check below wants none.
      Result r = run_program({"/bin/sh", "-c", "zcat '" + at(page) + "' | groff -man -ww -z"});
      EXPECT_EQ(r.status, 0) << page;
      EXPECT_EQ(r.out + r.err, "") << page;
    }
  }

  // Removal with -r, unlike a purge, keeps configuration files. kPackaged has none, so each of its
  // paths must be gone.
  Result out = dpkg({"-r", "vellumix"});
  ASSERT_EQ(out.status, 0) << out.out << out.err;
  for (const std::string& file : kPackaged) EXPECT_FALSE(fs::exists(at(file))) << file << " left behind";
  // Nothing but dpkg's own database, without the package's lists.
  for (const std::string& file : files_below(root.path())) {
    // The paths are relative to the root, so the database's own files begin with exactly this
    // prefix. The next check looks at file names only, not at what the status file says.
    EXPECT_EQ(file.rfind("var/lib/dpkg/", 0), 0u) << file << " left behind";
    EXPECT_EQ(file.find("vellumix"), std::string::npos) << file << " left behind";
  }
  // files_below leaves folders out, so an empty usr would pass the loop above.
  EXPECT_FALSE(fs::exists(at("usr"))) << "the package's folders go with it";
  EXPECT_TRUE(database_before.count("var/lib/dpkg/status"));
}

TEST_F(ThrowAwayRoot, InstalledEditorEditsInItsWindowUnderXvfb) {
  std::string missing;
  if (!xtest::tools_present(missing)) GTEST_SKIP() << "needs " << missing << " (apt-get install xvfb xdotool imagemagick)";
  Result in = dpkg({"--force-depends", "-i", kDeb});
  ASSERT_EQ(in.status, 0) << in.out << in.err;
  // Declared before the editor, so it is destroyed after it and the display outlasts the program
  // using it.
  xtest::XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  auto x = [&](const std::vector<std::string>& argv) { return xtest::run(server.display(), argv); };
  support::TempDir work;
  // The window's 720 by 400 picture in cells of 9 by 16 is 80 by 25 cells; at two bytes each that
  // is 4000 bytes.
  std::vector<uint8_t> blank(4000, 0);
  std::ofstream(work / "pic.bin", std::ios::binary).write(reinterpret_cast<const char*>(blank.data()), 4000);

  // Started in the work folder, so the bare name finds the file. Scale 1 keeps the pixel sums
  // below true, and the dummy audio driver needs no device.
  xtest::Program editor({at("usr/bin/vellumix"), "--window", "--scale", "1", "pic.bin"},
                        {"DISPLAY=" + server.display(), "SDL_AUDIODRIVER=dummy"}, work.path().string());
  std::string id;
  ASSERT_TRUE(xtest::eventually([&] {
    std::string found = x({"xdotool", "search", "--onlyvisible", "--name", "^VELLUMIX"});
    // The search may print several ids, one to a line; the first is used. No output leaves id
    // empty, and the wait goes on.
    id = found.substr(0, found.find('\n'));
    return !id.empty();
  })) << "no window";
  EXPECT_EQ(x({"xdotool", "getwindowname", id}), "VELLUMIX - pic.bin\n");
  // The middle of the cell at column 69, row 19, counted from 0: pixel 625, 312. That is well away
  // from the first cell, where the Q goes.
  x({"xdotool", "mousemove", "--window", id, std::to_string(69 * 9 + 4), std::to_string(19 * 16 + 8)});

  // The banner goes at a key; then the black document shows, but for the
  // cursor's cell and the pointer's.
  auto lit_pixels = [&] {
    xtest::Image img = xtest::grab(server.display(), id);
    // 416 is 26 rows of 16 lines, of which the first 25 are counted below. Any other size gives
    // -1, meaning no usable picture yet.
    if (img.width != 720 || img.height != 416) return -1;
    int lit = 0;
    for (int y = 0; y < 400; ++y)
      for (int px = 0; px < 720; ++px) lit += img.at(px, y) != 0;
    return lit;
  };
  // 2 * 9 * 16 is 288 pixels, two full cells. Waiting for more than that first makes sure the key
  // is sent to a window that is already drawing.
  ASSERT_TRUE(xtest::eventually([&] { return lit_pixels() > 2 * 9 * 16; })) << "the banner shows";
  x({"xdotool", "key", "space"});
  int lit = -1;
  // The lower bound matters: -1 for an unusable picture would otherwise count as a dark screen.
  ASSERT_TRUE(xtest::eventually([&] { return (lit = lit_pixels()) >= 0 && lit <= 2 * 9 * 16; }))
      << lit << " pixels lit";

  x({"xdotool", "type", "Q"});
  x({"xdotool", "key", "F2"});
  x({"xdotool", "key", "Return"});
  // xdotool returns without waiting for the editor to act, so the file is polled. The size check
  // keeps a half-written file from counting.
  EXPECT_TRUE(xtest::eventually([&] {
    std::string saved = text_of(work / "pic.bin");
    return saved.size() == 4000 && saved[0] == 'Q';
  })) << "Q typed and saved with F2, Enter";
  x({"xdotool", "key", "Escape"});
  x({"xdotool", "type", "y"});
  // Escape and then y are expected to end the editor by itself, with status 0 within ten seconds.
  EXPECT_EQ(editor.wait_exit(10s), 0);
}

}  // namespace
}  // namespace package_test
