// The editor's ENDOOM file when it is a WAD: its screen lump loaded, and
// saved back with every other lump as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "screen/endoom_file.h"
#include "tests/support/layer_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wad_builder.h"
#include "tests/support/wad_checks.h"
#include "wad/wad_directory.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::TestLump;
using support::build_wad;
using support::directory_of;
using support::lump_bytes;
using support::only_lump_replaced;
using support::read_file;
using support::screen;
using support::write_file;
using support::put_le32;

class EndoomWadTest : public layer::LayerTest {
 protected:
  support::TempDir dir;

  void SetUp() override {
    LayerTest::SetUp();
    boot_mouse();
  }
  // mod.wad holding these bytes, screen(seed) saved over it: what the file
  // holds then.
  void save_over(const Bytes& wad, uint8_t seed, Bytes& after) {
    write_file(dir.file("mod.wad"), wad);
    show(screen(seed));
    ASSERT_EQ(save_image(dir.file("mod.wad").c_str()), 1);
    after = read_file(dir.file("mod.wad"));
  }
};

TEST_F(EndoomWadTest, LoadsTheWadsScreenLump) {
  write_file(dir.file("mod.wad"), build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"MAP01", {}}}));
  fill_pattern(2);
  ASSERT_EQ(load_image(dir.file("mod.wad").c_str()), 1);
  EXPECT_EQ(document(), screen(1));
  EXPECT_EQ(pointer_visible, 1);
}

TEST_F(EndoomWadTest, FileColonLumpPicksAnotherLumpInAnyCase) {
  write_file(dir.file("mod.wad"), build_wad("IWAD", {{"ENDOOM", screen(1)}, {"ENDBOOM", screen(2)}, {"TITLE", screen(3)}}));
  for (const auto& [name, want] : std::vector<std::pair<std::string, Bytes>>{
           {"mod.wad:endboom", screen(2)}, {"mod.wad:Title", screen(3)}, {"mod.wad:ENDOOM", screen(1)}}) {
    SCOPED_TRACE(name);
    fill_pattern(4);
    ASSERT_EQ(load_image(dir.file(name).c_str()), 1);
    EXPECT_EQ(document(), want);
  }
  // A file that has the whole name is that file.
  write_file(dir.file("mod.wad:TITLE"), screen(9));
  ASSERT_EQ(load_image(dir.file("mod.wad:TITLE").c_str()), 1);
  EXPECT_EQ(document(), screen(9));
}

TEST_F(EndoomWadTest, AWadWithoutAUsableScreenLoadsNothing) {
  write_file(dir.file("none.wad"), build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"MAP01", {}}}));
  write_file(dir.file("empty.wad"), build_wad("IWAD", {}));
  write_file(dir.file("mod.wad"), build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}}));
  write_file(dir.file("plain.bin"), screen(5));
  Bytes damaged = build_wad("PWAD", {{"MAP01", {}}});
  put_le32(damaged, 8, 999);
  write_file(dir.file("damaged.wad"), damaged);
  fs::create_directory(dir.file("folder.wad"));
  // Only a sound WAD with no text-screen lump at all is told apart: the
  // editor may open that one blank.
  struct Row {
    const char* name;
    int no_screen;
  } rows[] = {{"none.wad", 1},         {"empty.wad", 1},         {"none.wad:ENDOOM", 1},   {"none.wad:endtext", 1},
              {"none.wad:MAP02", 0},   {"mod.wad:NOPE", 0},      {"mod.wad:ENDTEXT", 0},   {"mod.wad:PLAYPAL", 0},
              {"none.wad:MAP01", 0},   {"plain.bin:ENDOOM", 0},  {"missing.wad:ENDOOM", 0}, {"missing.wad", 0},
              {"damaged.wad", 0},      {"folder.wad", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fill_pattern(6);
    Bytes before = video_bytes();
    EXPECT_EQ(load_image(dir.file(row.name).c_str()), 0);
    EXPECT_EQ(load_found_no_screen(), row.no_screen);
    EXPECT_EQ(video_bytes(), before);
  }
  ASSERT_EQ(load_image(dir.file("mod.wad").c_str()), 1);
  EXPECT_EQ(load_found_no_screen(), 0) << "a load that worked clears it";
}

// A text-screen lump of another size: some mods keep a SAUCE record after
// the screen, some a screen cut short.
TEST_F(EndoomWadTest, AScreenLumpOfAnotherSizeLoadsLikeAFileOfThatSize) {
  Bytes with_record = screen(1);
  for (int i = 0; i < 128; ++i) with_record.push_back(static_cast<uint8_t>("SAUCE00"[i % 7]));
  ASSERT_EQ(with_record.size(), 4128u);
  Bytes cut = screen(2);
  cut.resize(100);
  struct Row {
    const char* name;
    std::vector<TestLump> lumps;
    size_t changed;  // the lump the save writes
    Bytes shown;
  } rows[] = {
      {"record.wad", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", with_record}, {"MAP01", {}}}, 1, screen(1)},
      {"cut.wad", {{"ENDTEXT", cut}, {"COLORMAP", Bytes(50, 9)}}, 0, [&] {
         Bytes b(4000, 0);
         std::copy(cut.begin(), cut.end(), b.begin());
         return b;
       }()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes before = build_wad("PWAD", row.lumps);
    write_file(dir.file(row.name), before);
    fill_pattern(3);
    ASSERT_EQ(load_image(dir.file(row.name).c_str()), 1);
    EXPECT_EQ(document(), row.shown);
    show(screen(7));
    ASSERT_EQ(save_image(dir.file(row.name).c_str()), 1);
    EXPECT_TRUE(only_lump_replaced(before, read_file(dir.file(row.name)), row.changed, screen(7)))
        << "exactly the 4000 bytes of the screen";
  }
}

// Broken directories: such a file is neither a picture nor a WAD the
// editor can use, and it must survive every attempt to save over it.
struct DamageRow {
  const char* name;
  void (*damage)(Bytes& wad);  // PLAYPAL (3 bytes), ENDOOM, MAP01; directory at 4015
};

class DamagedWad : public EndoomWadTest, public ::testing::WithParamInterface<DamageRow> {};

TEST_P(DamagedWad, IsRefusedAndKeptByteForByte) {
  Bytes bad = build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"MAP01", {}}});
  ASSERT_EQ(bad.size(), 4015u + 48u);
  GetParam().damage(bad);
  ASSERT_NE(bad.size(), 4000u);
  write_file(dir.file("bad.wad"), bad);
  for (const char* name : {"bad.wad", "bad.wad:ENDOOM", "bad.wad:PLAYPAL"}) {
    SCOPED_TRACE(name);
    fill_pattern(4);
    Bytes screen_before = video_bytes();
    EXPECT_EQ(load_image(dir.file(name).c_str()), 0);
    EXPECT_EQ(load_found_no_screen(), 0);
    EXPECT_EQ(video_bytes(), screen_before);
    EXPECT_EQ(save_image(dir.file(name).c_str()), 0);
    EXPECT_EQ(read_file(dir.file("bad.wad")), bad);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "nothing beside it";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedWad,
    ::testing::Values(DamageRow{"DirectoryPastTheEnd", [](Bytes& w) { put_le32(w, 8, 4015 + 40); }},
                      DamageRow{"CountPastTheEnd", [](Bytes& w) { put_le32(w, 4, 0xFFFF); }},
                      DamageRow{"NegativeCount", [](Bytes& w) { put_le32(w, 4, -1); }},
                      DamageRow{"LumpOutsideTheFile", [](Bytes& w) { put_le32(w, 4015 + 16, 4100); }},
                      DamageRow{"NegativeLumpSize", [](Bytes& w) { put_le32(w, 4015 + 4, -3); }},
                      DamageRow{"CutInsideTheDirectory", [](Bytes& w) { w.resize(w.size() - 5); }},
                      DamageRow{"CutBeforeTheDirectory", [](Bytes& w) { w.resize(3000); }},
                      DamageRow{"CutInsideTheHeader", [](Bytes& w) { w.resize(10); }},
                      DamageRow{"OnlyTheMark", [](Bytes& w) { w.resize(4); }}),
    [](const auto& p) { return std::string(p.param.name); });

// Only a lump meant to hold a screen is written over: a text-screen name
// of any size, a lump of 4000 bytes, or a new one.
TEST_F(EndoomWadTest, ALumpThatHoldsSomethingElseIsNeverWrittenOver) {
  const Bytes before = build_wad("PWAD", {{"PLAYPAL", Bytes(768, 5)},
                                          {"MAP01", {}},
                                          {"COLORMAP", Bytes(100, 6)},
                                          {"TITLE", screen(2)},
                                          {"ENDTEXT", Bytes(10, 7)}});
  show(screen(8));
  for (const char* lump : {"PLAYPAL", "map01", "COLORMAP"}) {
    SCOPED_TRACE(lump);
    write_file(dir.file("g.wad"), before);
    EXPECT_EQ(save_image(dir.file(std::string("g.wad:") + lump).c_str()), 0);
    EXPECT_EQ(read_file(dir.file("g.wad")), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "nothing beside it";
  }
  // What may take the screen does.
  for (const auto& [lump, index] : std::vector<std::pair<std::string, size_t>>{
           {"TITLE", 3}, {"endtext", 4}, {"NEWSCRN", 5}}) {
    SCOPED_TRACE(lump);
    write_file(dir.file("g.wad"), before);
    ASSERT_EQ(save_image(dir.file("g.wad:" + lump).c_str()), 1);
    EXPECT_TRUE(only_lump_replaced(before, read_file(dir.file("g.wad")), index, screen(8), index == 5 ? "NEWSCRN" : nullptr));
  }
}

TEST_F(EndoomWadTest, ANewNameEndingInWadIsSavedAsAPwad) {
  fs::create_directory(dir.file("sub"));
  show(screen(5));
  const Bytes pwad = wad::single_lump_pwad("ENDOOM", screen(5).data(), 4000);
  for (const char* name : {"x.wad", "LOUD.WAD", "sub/mixed.Wad"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(save_image(dir.file(name).c_str()), 1);
    Bytes written = read_file(dir.file(name));
    EXPECT_EQ(written, pwad);
    wad::Directory d = directory_of(written);
    ASSERT_EQ(d.lumps.size(), 1u);
    EXPECT_STREQ(d.kind, "PWAD");
    EXPECT_STREQ(d.lumps[0].name, "ENDOOM");
    fill_pattern(1);
    ASSERT_EQ(load_image(dir.file(name).c_str()), 1);
    EXPECT_EQ(document(), screen(5)) << "and it loads back";
    show(screen(5));
  }
  // An existing picture keeps being one; other names are bare screens.
  write_file(dir.file("old.wad"), screen(1));
  for (const char* name : {"old.wad", "x.wadfile", "wad"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(save_image(dir.file(name).c_str()), 1);
    EXPECT_EQ(read_file(dir.file(name)), screen(5));
  }
}

TEST_F(EndoomWadTest, SaveReplacesTheLumpAndKeepsEveryOtherByte) {
  Bytes before = build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"MAP01", {}}, {"END", {4}}});
  write_file(dir.file("mod.wad"), before);
  ASSERT_EQ(load_image(dir.file("mod.wad").c_str()), 1);
  show(screen(7));
  ASSERT_EQ(save_image(dir.file("mod.wad").c_str()), 1);
  // Same size: only the lump's own bytes change.
  Bytes want = before;
  std::memcpy(&want[15], screen(7).data(), 4000);
  EXPECT_EQ(read_file(dir.file("mod.wad")), want);
}

// A save that rewrites the WAD: into a named lump of another size, or as
// a new ENDOOM at the end. Every other lump keeps its place and its bytes,
// nothing is left beside the WAD, and the screen loads back from there.
struct RewriteRow {
  const char* name;
  const char* kind;
  std::vector<TestLump> lumps;
  const char* saved_as;  // mod.wad, or mod.wad:LUMP
  size_t lump;           // the one that gets the screen
  const char* lump_name;
  uint8_t seed;          // of the screen saved
  friend void PrintTo(const RewriteRow& r, std::ostream* os) { *os << r.name; }
};

class WadRewrite : public EndoomWadTest, public ::testing::WithParamInterface<RewriteRow> {};

TEST_P(WadRewrite, KeepsEveryOtherLumpInItsPlace) {
  const RewriteRow& row = GetParam();
  const Bytes before = build_wad(row.kind, row.lumps);
  write_file(dir.file("mod.wad"), before);
  show(screen(row.seed));
  ASSERT_EQ(save_image(dir.file(row.saved_as).c_str()), 1);
  EXPECT_TRUE(only_lump_replaced(before, read_file(dir.file("mod.wad")), row.lump, screen(row.seed), row.lump_name));
  EXPECT_EQ(dir.names(), std::set<std::string>{"mod.wad"}) << "nothing written beside it";
  fill_pattern(1);
  ASSERT_EQ(load_image(dir.file(row.saved_as).c_str()), 1);
  EXPECT_EQ(document(), screen(row.seed));
}

INSTANTIATE_TEST_SUITE_P(
    Saves, WadRewrite,
    ::testing::Values(RewriteRow{"IntoANamedLumpOfAnotherSize", "PWAD",
                                 {{"ENDOOM", screen(1)}, {"ENDBOOM", Bytes(100, 9)}, {"MAP01", {5, 6}}},
                                 "mod.wad:endboom", 1, "ENDBOOM", 8},
                      RewriteRow{"IntoAWadWithoutEndoomAppendsOne", "IWAD", {{"PLAYPAL", {1, 2, 3}}, {"MAP01", {}}},
                                 "mod.wad", 2, "ENDOOM", 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EndoomWadTest, FilesThatOnlyLookLikeWadsStayPlainScreens) {
  // 4000 bytes with a valid empty directory: still a screen.
  Bytes exact = screen(4);
  std::memcpy(exact.data(), "PWAD\0\0\0\0\x0C\0\0\0", 12);
  wad::Directory d;
  ASSERT_TRUE(wad::read_directory(exact.data(), exact.size(), d)) << "a WAD but for its size";
  // Or the mark on a picture with no directory at all.
  Bytes marked = screen(5);
  std::memcpy(marked.data(), "IWAD\xFF\xFF\xFF\xFF", 8);
  for (const auto& [name, bytes] :
       std::vector<std::pair<std::string, Bytes>>{{"exact.wad", exact}, {"marked.wad", marked}}) {
    SCOPED_TRACE(name);
    write_file(dir.file(name), bytes);
    fill_pattern(2);
    ASSERT_EQ(load_image(dir.file(name).c_str()), 1);
    Bytes first(bytes.begin(), bytes.begin() + 4000);
    EXPECT_EQ(document(), first);
    show(screen(6));
    ASSERT_EQ(save_image(dir.file(name).c_str()), 1);
    EXPECT_EQ(read_file(dir.file(name)), screen(6)) << "written as a plain 4000-byte screen";
  }
}

TEST_F(EndoomWadTest, AReadOnlyWadIsRefusedAndKept) {
  Bytes before = build_wad("PWAD", {{"ENDOOM", screen(1)}, {"MAP01", {7}}});
  write_file(dir.file("ro.wad"), before);
  ASSERT_EQ(chmod(dir.file("ro.wad").c_str(), 0444), 0);
  show(screen(2));
  EXPECT_EQ(save_image(dir.file("ro.wad").c_str()), 0);
  EXPECT_EQ(save_image(dir.file("ro.wad:ENDOOM").c_str()), 0);
  EXPECT_EQ(read_file(dir.file("ro.wad")), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary file left";
}

// Odd but readable directories: what the save must not break.
TEST_F(EndoomWadTest, SaveKeepsALumpThatCoversTheHeader) {
  // LOADER holds the header and the 3 bytes after it.
  Bytes before = build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"LOADER", {}}});
  put_le32(before, before.size() - 16, 0);
  put_le32(before, before.size() - 12, 15);
  Bytes loader(before.begin(), before.begin() + 15);
  Bytes after;
  ASSERT_NO_FATAL_FAILURE(save_over(before, 2, after));
  wad::Directory new_dir = directory_of(after);
  ASSERT_EQ(new_dir.lumps.size(), 3u);
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[1]), loader);
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[2]), screen(2));
}

TEST_F(EndoomWadTest, SaveIntoAScreenLumpThatHoldsTheDirectoryKeepsAWad) {
  // ENDOOM's 4000 bytes run over the directory's one entry.
  Bytes wad(4012);
  std::memcpy(wad.data(), "PWAD", 4);
  put_le32(wad, 4, 1);
  put_le32(wad, 8, 3996);
  put_le32(wad, 3996, 12);
  put_le32(wad, 4000, 4000);
  std::memcpy(&wad[4004], "ENDOOM", 6);
  Bytes after;
  ASSERT_NO_FATAL_FAILURE(save_over(wad, 3, after));
  wad::Directory new_dir = directory_of(after);
  ASSERT_EQ(new_dir.lumps.size(), 1u);
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[0]), screen(3));
}

TEST_F(EndoomWadTest, SaveKeepsTheScreenLumpsNameBytes) {
  // Found in any case, and left as the WAD spells it, bytes after the end
  // of the name included.
  Bytes before = build_wad("PWAD", {{"endoom", Bytes(3999, 1)}, {"MAP01", {}}});
  size_t entry = before.size() - 32;
  before[entry + 8 + 7] = 0x5A;
  Bytes after;
  ASSERT_NO_FATAL_FAILURE(save_over(before, 4, after));
  wad::Directory new_dir = directory_of(after);
  ASSERT_EQ(new_dir.lumps.size(), 2u);
  size_t new_entry = new_dir.offset;
  EXPECT_EQ(Bytes(after.begin() + static_cast<long>(new_entry) + 8, after.begin() + static_cast<long>(new_entry) + 16),
            Bytes(before.begin() + static_cast<long>(entry) + 8, before.begin() + static_cast<long>(entry) + 16));
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[0]), screen(4));
}

}  // namespace

namespace {

ino_t inode_of(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A lump that keeps its size is written in place, through a link as the
// safe save writes through one, and refused where the safe save would be.
TEST_F(EndoomWadTest, ASameSizeSaveIsWrittenInPlaceUnderTheSafeSavesRules) {
  const Bytes before = build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"MAP01", {}}});
  Bytes want = before;
  std::memcpy(&want[15], screen(4).data(), 4000);
  write_file(dir.file("mod.wad"), before);
  fs::create_symlink(dir.file("mod.wad"), dir.file("link.wad"));
  ino_t inode = inode_of(dir.file("mod.wad"));
  for (const std::string name : {"mod.wad", "link.wad", "mod.wad:endoom"}) {
    SCOPED_TRACE(name);
    write_file(dir.file("mod.wad"), before);
    show(screen(4));
    ASSERT_EQ(save_image(dir.file(name).c_str()), 1);
    EXPECT_EQ(read_file(dir.file("mod.wad")), want);
    EXPECT_EQ(inode_of(dir.file("mod.wad")), inode) << "the same file, written in place";
    EXPECT_TRUE(fs::is_symlink(dir.file("link.wad")));
  }

  // In a folder that can't be written, a save in place is refused as a
  // rewrite would be.
  fs::create_directory(dir.file("locked"));
  write_file(dir.file("locked/in.wad"), before);
  ASSERT_EQ(chmod(dir.file("locked").c_str(), 0555), 0);
  show(screen(5));
  EXPECT_EQ(save_image(dir.file("locked/in.wad").c_str()), 0);
  EXPECT_EQ(read_file(dir.file("locked/in.wad")), before);

  if (geteuid() != 0) return;  // giving a link to someone else needs root
  fs::create_directory(dir.file("shared"));
  ASSERT_EQ(chmod(dir.file("shared").c_str(), 01777), 0);
  fs::create_symlink(dir.file("mod.wad"), dir.file("shared/theirs.wad"));
  ASSERT_EQ(lchown(dir.file("shared/theirs.wad").c_str(), 65534, 65534), 0);
  write_file(dir.file("mod.wad"), before);
  EXPECT_EQ(save_image(dir.file("shared/theirs.wad").c_str()), 0);
  EXPECT_EQ(read_file(dir.file("mod.wad")), before);
}

// A screen lump that shares its bytes with another lump is not written
// over them: the file is rewritten, the other lump kept.
TEST_F(EndoomWadTest, AScreenLumpSharingItsBytesIsRewrittenNotOverwritten) {
  Bytes before = build_wad("PWAD", {{"ENDOOM", screen(1)}, {"INSIDE", {}}});
  put_le32(before, before.size() - 16, 112);  // INSIDE: 10 bytes within ENDOOM
  put_le32(before, before.size() - 12, 10);
  Bytes inside(before.begin() + 112, before.begin() + 122);
  write_file(dir.file("mod.wad"), before);
  ino_t inode = inode_of(dir.file("mod.wad"));
  show(screen(6));
  ASSERT_EQ(save_image(dir.file("mod.wad").c_str()), 1);
  EXPECT_NE(inode_of(dir.file("mod.wad")), inode);
  Bytes after = read_file(dir.file("mod.wad"));
  wad::Directory new_dir = directory_of(after);
  ASSERT_EQ(new_dir.lumps.size(), 2u);
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[0]), screen(6));
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[1]), inside);
}

}  // namespace

// Of two ENDOOM lumps the game shows the last: that one is loaded and
// saved into; NAME#N reaches the other, and a number past them is refused.
TEST_F(EndoomWadTest, TheLastLumpOfTheNameIsTheScreenAndNameNReachesAnother) {
  auto wad = [](const Bytes& a, const Bytes& b) {
    return build_wad("PWAD", {{"ENDOOM", a}, {"PLAYPAL", {1, 2, 3}}, {"ENDOOM", b}});
  };
  const std::string path = dir.file("mod.wad");
  write_file(path, wad(screen(1), screen(2)));
  struct Load {
    std::string name;
    int loaded;
    Bytes shown;
  } loads[] = {{path, 1, screen(2)},
               {path + ":ENDOOM", 1, screen(2)},
               {path + ":endoom#2", 1, screen(2)},
               {path + ":ENDOOM#1", 1, screen(1)},
               {path + ":ENDOOM#3", 0, screen(9)},
               {path + ":ENDTEXT#1", 0, screen(9)}};
  for (const Load& l : loads) {
    SCOPED_TRACE(l.name);
    show(screen(9));
    EXPECT_EQ(load_image(l.name.c_str()), l.loaded);
    EXPECT_EQ(document(), l.shown);
    EXPECT_EQ(load_found_no_screen(), 0);
  }
  struct Save {
    std::string name;
    int saved;
    Bytes after;
  } saves[] = {{path, 1, wad(screen(1), screen(5))},
               {path + ":ENDOOM", 1, wad(screen(1), screen(5))},
               {path + ":ENDOOM#1", 1, wad(screen(5), screen(2))},
               {path + ":ENDOOM#3", 0, wad(screen(1), screen(2))},
               {path + ":ENDTEXT#1", 0, wad(screen(1), screen(2))}};
  for (const Save& s : saves) {
    SCOPED_TRACE(s.name);
    write_file(path, wad(screen(1), screen(2)));
    show(screen(5));
    EXPECT_EQ(save_image(s.name.c_str()), s.saved);
    EXPECT_EQ(read_file(path), s.after);
  }
}
