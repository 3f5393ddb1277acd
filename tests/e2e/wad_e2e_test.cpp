// A real WAD (Debian's freedoom2.wad) opened at a real terminal: its ENDOOM
// on the canvas, an edit saved back into it with F2 and Enter, and the
// result read by a WAD reader that is not ours (omgifol).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/e2e_editor.h"
#include "tests/support/other_reader.h"
#include "tests/support/wad_builder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
using support::other_reader_missing;
using support::reader_extract;
using support::reader_listing;

ino_t inode_of(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// When the file was last written, to the nanosecond.
std::pair<long long, long long> written_at(const fs::path& p) {
  struct stat st {};
  if (stat(p.c_str(), &st) != 0) return {0, 0};
  return {static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec)};
}

TEST(WadAtTheTerminal, FreedoomsScreenIsShownEditedAndSavedBackIntoTheWad) {
  if (access(kFreedoom2.c_str(), R_OK) != 0) GTEST_SKIP() << kFreedoom2 << " is missing (apt-get install freedoom)";
  if (std::string missing = other_reader_missing(); !missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  fs::path copy = dir / "freedoom2.wad";
  fs::copy_file(kFreedoom2, copy);
  std::vector<std::string> before = reader_listing(kFreedoom2);
  std::string lump = support::string_of(reader_extract(kFreedoom2, "ENDOOM", dir / "original.lmp"));
  ASSERT_EQ(lump.size(), 4000u);
  Picture doc = Picture::from_bytes(lump);

  PtyTerminal t;
  t.start(editor({"freedoom2.wad"}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text() << printable(t.raw_output());
  ASSERT_EQ(close_banner(t, doc), "") << t.screen_text();
  // Some cells against the lump's own bytes.
  for (auto [col, row] : {std::pair{0, 0}, {40, 12}, {10, 24}, {78, 24}}) {
    size_t at = static_cast<size_t>(row * 80 + col) * 2;
    EXPECT_EQ(t.cell(col, row).glyph(), cp437_glyph(static_cast<uint8_t>(lump[at]))) << col << "," << row;
    EXPECT_EQ(cell_problem(t.cell(col, row), static_cast<uint8_t>(lump[at]), static_cast<uint8_t>(lump[at + 1])), "");
  }

  // A character typed at the top-left keeps the cell's background.
  t.send("V");
  doc.set(0, 0, 'V', static_cast<uint8_t>((doc.attr(0, 0) & 0xF0) | 0x07));
  ASSERT_TRUE(t.wait_until([&] {
    return picture_problem(t, doc, std::pair{79, 24}).empty();
  })) << picture_problem(t, doc, std::pair{79, 24})
      << "\n"
      << t.screen_text();

  // F2, Enter: saved under the name it was opened with, the lump of the
  // same size written in place.
  ino_t old_inode = inode_of(copy);
  auto old_time = written_at(copy);
  t.send(key::F2);
  ASSERT_TRUE(t.wait_for_text("Save a file")) << t.screen_text();
  t.send(key::Enter);
  ASSERT_TRUE(t.wait_until([&] { return written_at(copy) != old_time; })) << t.screen_text();
  EXPECT_EQ(inode_of(copy), old_inode) << "written in place";
  ASSERT_TRUE(t.wait_until([&] { return picture_problem(t, doc, std::pair{79, 24}).empty(); })) << t.screen_text();

  t.send(key::Esc);
  ASSERT_TRUE(t.wait_for_text("Do you want to quit?")) << t.screen_text();
  t.send("y");
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(given_back_problem(t), "");

  // Still a WAD of the same lumps; only ENDOOM's bytes changed, to the edit.
  EXPECT_TRUE(support::only_the_screen_changed(before, copy, support::bytes_of(doc.bytes()), dir / "saved.lmp"));
}

// A WAD of maps only, or of no lumps at all: the editor starts on the blank
// screen with the WAD as its file, and F2 gives it an ENDOOM lump beside
// every lump it had.
class BlankWadAtTheTerminal : public ::testing::TestWithParam<const char*> {};

TEST_P(BlankWadAtTheTerminal, OpensBlankAndGetsEndoomOnSave) {
  std::string missing = other_reader_missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::string name = GetParam();
  TempDir dir;
  fs::path wad = dir / name;
  std::vector<support::TestLump> lumps;
  if (name == "maps.wad") {
    lumps = {{"MAP01", {}}, {"THINGS", support::Bytes(30, 1)}, {"LINEDEFS", support::Bytes(14, 2)},
             {"MAP02", {}}, {"THINGS", support::Bytes(10, 3)}};
  }
  write_file(wad, support::build_wad("PWAD", lumps));
  std::vector<std::string> before = reader_listing(wad);
  ASSERT_EQ(before.size(), lumps.size() + 1);

  PtyTerminal t;
  t.start(editor({name}, dir.path()));
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text() << printable(t.output_text());
  Picture blank;  // blanks in attribute 7
  ASSERT_EQ(close_banner(t, blank), "") << t.screen_text();

  ino_t old_inode = inode_of(wad);
  t.send(key::F2);
  ASSERT_TRUE(t.wait_for_text("Save a file")) << t.screen_text();
  ASSERT_TRUE(t.find_text(name)) << "the WAD is the current file\n" << t.screen_text();
  t.send(key::Enter);
  ASSERT_TRUE(t.wait_until([&] { return inode_of(wad) != old_inode; })) << t.screen_text();
  t.send(key::Esc);
  ASSERT_TRUE(t.wait_for_text("Do you want to quit?")) << t.screen_text();
  t.send("y");
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));

  std::vector<std::string> after = reader_listing(wad);
  ASSERT_EQ(after.size(), before.size() + 1);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "lump " << i;
  EXPECT_EQ(after.back().rfind("ENDOOM 4000 ", 0), 0u) << after.back();
  EXPECT_EQ(image_difference(support::string_of(reader_extract(wad, "ENDOOM", dir / "saved.lmp")), blank.bytes()), "");
}

INSTANTIATE_TEST_SUITE_P(Wads, BlankWadAtTheTerminal, ::testing::Values("maps.wad", "empty.wad"),
                         [](const auto& p) { return std::string(p.param).substr(0, std::strlen(p.param) - 4); });

// What can't be opened as it should is refused before anything is drawn:
// a FIFO (which would block the open until a writer came, with no key to
// get out), and a damaged copy of a real WAD, which stays as it was.
TEST(WadAtTheTerminal, AFifoOrADamagedWadOnTheCommandLineIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  std::vector<std::string> names = {"pipe"};
  std::string cut;
  if (access(kFreedoom2.c_str(), R_OK) == 0) {
    cut = read_file(kFreedoom2).substr(0, 5000);
    write_file(dir / "cut.wad", cut);
    names.push_back("cut.wad");
  } else {
    std::printf("%s is missing: only the FIFO checked\n", kFreedoom2.c_str());
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    PtyTerminal t;
    t.start(editor({name}, dir.path()));
    ASSERT_EQ(t.wait_exit(), ExitStatus::exited(1)) << "still running: " << t.screen_text();
    const std::string message = "\n\nPlease check file " + name + ", I can't load it!\n";
    std::string out = t.output_text();
    ASSERT_GE(out.size(), message.size()) << printable(out);
    EXPECT_EQ(out.substr(out.size() - message.size()), message) << printable(out);
    EXPECT_EQ(t.raw_output().find(kBannerLine), std::string::npos);
    EXPECT_EQ(given_back_problem(t), "");
  }
  if (!cut.empty()) {
    EXPECT_TRUE(read_file(dir / "cut.wad") == cut) << "byte for byte as it was";
  }
}

}  // namespace
}  // namespace e2e
