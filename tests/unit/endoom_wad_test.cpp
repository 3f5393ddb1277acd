// The editor's ENDOOM file when it is a WAD: its screen lump loaded, and
// saved back with every other lump as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "screen/endoom_file.h"
#include "tests/unit/layer_fixture.h"
#include "wad/wad_directory.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void le32(Bytes& b, size_t at, int64_t value) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

struct TestLump {
  std::string name;
  Bytes data;
};

Bytes build_wad(const char* kind, const std::vector<TestLump>& lumps) {
  Bytes out(12);
  std::memcpy(out.data(), kind, 4);
  std::vector<size_t> at;
  for (const TestLump& l : lumps) {
    at.push_back(out.size());
    out.insert(out.end(), l.data.begin(), l.data.end());
  }
  size_t dir = out.size();
  out.resize(dir + 16 * lumps.size());
  for (size_t i = 0; i < lumps.size(); ++i) {
    le32(out, dir + i * 16, static_cast<int64_t>(at[i]));
    le32(out, dir + i * 16 + 4, static_cast<int64_t>(lumps[i].data.size()));
    std::memcpy(&out[dir + i * 16 + 8], lumps[i].name.data(), lumps[i].name.size());
  }
  le32(out, 4, static_cast<int64_t>(lumps.size()));
  le32(out, 8, static_cast<int64_t>(dir));
  return out;
}

Bytes screen(uint8_t seed) {
  Bytes s(4000);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i * 13 + i / 160 + seed);
  return s;
}

wad::Directory directory_of(const Bytes& file) {
  wad::Directory dir;
  EXPECT_TRUE(wad::read_directory(file.data(), file.size(), dir));
  return dir;
}

Bytes lump_bytes(const Bytes& file, const wad::Lump& l) {
  return Bytes(file.begin() + l.offset, file.begin() + l.offset + l.size);
}

class EndoomWadTest : public layer::LayerTest {
 protected:
  fs::path dir;

  void SetUp() override {
    LayerTest::SetUp();
    boot_mouse();
    char tmpl[] = "/tmp/vellumix-wad-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir, ec);
    LayerTest::TearDown();
  }
  std::string file(const std::string& name) const { return (dir / name).string(); }
  // Video memory as the document, the pointer taken off.
  static Bytes document() {
    Bytes out(pc::kVideoBytes);
    pc::copy_video_without_pointer(out.data());
    return out;
  }
  static void show(const Bytes& image) {
    mouse_hide();
    std::memcpy(pc::video.bytes, image.data(), image.size());
    mouse_show();
  }
};

TEST_F(EndoomWadTest, LoadsTheWadsScreenLump) {
  write_file(file("mod.wad"), build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"MAP01", {}}}));
  fill_pattern(2);
  ASSERT_EQ(load_image(file("mod.wad").c_str()), 1);
  EXPECT_EQ(document(), screen(1));
  EXPECT_EQ(pointer_visible, 1);
}

TEST_F(EndoomWadTest, FileColonLumpPicksAnotherLumpInAnyCase) {
  write_file(file("mod.wad"), build_wad("IWAD", {{"ENDOOM", screen(1)}, {"ENDBOOM", screen(2)}, {"TITLE", screen(3)}}));
  for (const auto& [name, want] : std::vector<std::pair<std::string, Bytes>>{
           {"mod.wad:endboom", screen(2)}, {"mod.wad:Title", screen(3)}, {"mod.wad:ENDOOM", screen(1)}}) {
    SCOPED_TRACE(name);
    fill_pattern(4);
    ASSERT_EQ(load_image(file(name).c_str()), 1);
    EXPECT_EQ(document(), want);
  }
  // A file that has the whole name is that file.
  write_file(file("mod.wad:TITLE"), screen(9));
  ASSERT_EQ(load_image(file("mod.wad:TITLE").c_str()), 1);
  EXPECT_EQ(document(), screen(9));
}

TEST_F(EndoomWadTest, AWadWithoutAUsableScreenLoadsNothing) {
  write_file(file("none.wad"), build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"MAP01", {}}}));
  write_file(file("empty.wad"), build_wad("IWAD", {}));
  write_file(file("mod.wad"), build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}}));
  write_file(file("plain.bin"), screen(5));
  Bytes damaged = build_wad("PWAD", {{"MAP01", {}}});
  le32(damaged, 8, 999);
  write_file(file("damaged.wad"), damaged);
  fs::create_directory(file("folder.wad"));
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
    EXPECT_EQ(load_image(file(row.name).c_str()), 0);
    EXPECT_EQ(load_found_no_screen(), row.no_screen);
    EXPECT_EQ(video_bytes(), before);
  }
  ASSERT_EQ(load_image(file("mod.wad").c_str()), 1);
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
    write_file(file(row.name), before);
    fill_pattern(3);
    ASSERT_EQ(load_image(file(row.name).c_str()), 1);
    EXPECT_EQ(document(), row.shown);
    show(screen(7));
    ASSERT_EQ(save_image(file(row.name).c_str()), 1);
    Bytes after = read_file(file(row.name));
    wad::Directory old_dir = directory_of(before), new_dir = directory_of(after);
    ASSERT_EQ(new_dir.lumps.size(), old_dir.lumps.size());
    for (size_t i = 0; i < new_dir.lumps.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_STREQ(new_dir.lumps[i].name, old_dir.lumps[i].name);
      if (i == row.changed) {
        EXPECT_EQ(lump_bytes(after, new_dir.lumps[i]), screen(7)) << "exactly the 4000 bytes of the screen";
      } else {
        EXPECT_EQ(lump_bytes(after, new_dir.lumps[i]), lump_bytes(before, old_dir.lumps[i]));
      }
    }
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
  write_file(file("bad.wad"), bad);
  for (const char* name : {"bad.wad", "bad.wad:ENDOOM", "bad.wad:PLAYPAL"}) {
    SCOPED_TRACE(name);
    fill_pattern(4);
    Bytes screen_before = video_bytes();
    EXPECT_EQ(load_image(file(name).c_str()), 0);
    EXPECT_EQ(load_found_no_screen(), 0);
    EXPECT_EQ(video_bytes(), screen_before);
    EXPECT_EQ(save_image(file(name).c_str()), 0);
    EXPECT_EQ(read_file(file("bad.wad")), bad);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing beside it";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedWad,
    ::testing::Values(DamageRow{"DirectoryPastTheEnd", [](Bytes& w) { le32(w, 8, 4015 + 40); }},
                      DamageRow{"CountPastTheEnd", [](Bytes& w) { le32(w, 4, 0xFFFF); }},
                      DamageRow{"NegativeCount", [](Bytes& w) { le32(w, 4, -1); }},
                      DamageRow{"LumpOutsideTheFile", [](Bytes& w) { le32(w, 4015 + 16, 4100); }},
                      DamageRow{"NegativeLumpSize", [](Bytes& w) { le32(w, 4015 + 4, -3); }},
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
    write_file(file("g.wad"), before);
    EXPECT_EQ(save_image(file(std::string("g.wad:") + lump).c_str()), 0);
    EXPECT_EQ(read_file(file("g.wad")), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing beside it";
  }
  // What may take the screen does.
  for (const auto& [lump, index] : std::vector<std::pair<std::string, size_t>>{
           {"TITLE", 3}, {"endtext", 4}, {"NEWSCRN", 5}}) {
    SCOPED_TRACE(lump);
    write_file(file("g.wad"), before);
    ASSERT_EQ(save_image(file("g.wad:" + lump).c_str()), 1);
    Bytes after = read_file(file("g.wad"));
    wad::Directory old_dir = directory_of(before), new_dir = directory_of(after);
    ASSERT_EQ(new_dir.lumps.size(), old_dir.lumps.size() + (index == 5 ? 1 : 0));
    EXPECT_EQ(lump_bytes(after, new_dir.lumps[index]), screen(8));
    for (size_t i = 0; i < old_dir.lumps.size(); ++i) {
      if (i != index) {
        EXPECT_EQ(lump_bytes(after, new_dir.lumps[i]), lump_bytes(before, old_dir.lumps[i])) << i;
      }
    }
  }
}

TEST_F(EndoomWadTest, ANewNameEndingInWadIsSavedAsAPwad) {
  fs::create_directory(file("sub"));
  show(screen(5));
  const Bytes pwad = wad::single_lump_pwad("ENDOOM", screen(5).data(), 4000);
  for (const char* name : {"x.wad", "LOUD.WAD", "sub/mixed.Wad"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(save_image(file(name).c_str()), 1);
    Bytes written = read_file(file(name));
    EXPECT_EQ(written, pwad);
    wad::Directory d = directory_of(written);
    ASSERT_EQ(d.lumps.size(), 1u);
    EXPECT_STREQ(d.kind, "PWAD");
    EXPECT_STREQ(d.lumps[0].name, "ENDOOM");
    fill_pattern(1);
    ASSERT_EQ(load_image(file(name).c_str()), 1);
    EXPECT_EQ(document(), screen(5)) << "and it loads back";
    show(screen(5));
  }
  // An existing picture keeps being one; other names are bare screens.
  write_file(file("old.wad"), screen(1));
  for (const char* name : {"old.wad", "x.wadfile", "wad"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(save_image(file(name).c_str()), 1);
    EXPECT_EQ(read_file(file(name)), screen(5));
  }
}

TEST_F(EndoomWadTest, SaveReplacesTheLumpAndKeepsEveryOtherByte) {
  Bytes before = build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"MAP01", {}}, {"END", {4}}});
  write_file(file("mod.wad"), before);
  ASSERT_EQ(load_image(file("mod.wad").c_str()), 1);
  show(screen(7));
  ASSERT_EQ(save_image(file("mod.wad").c_str()), 1);
  // Same size: only the lump's own bytes change.
  Bytes want = before;
  std::memcpy(&want[15], screen(7).data(), 4000);
  EXPECT_EQ(read_file(file("mod.wad")), want);
}

TEST_F(EndoomWadTest, SaveIntoANamedLumpOfAnotherSizeKeepsTheDirectoryOrder) {
  Bytes before = build_wad("PWAD", {{"ENDOOM", screen(1)}, {"ENDBOOM", Bytes(100, 9)}, {"MAP01", {5, 6}}});
  write_file(file("mod.wad"), before);
  show(screen(8));
  ASSERT_EQ(save_image(file("mod.wad:endboom").c_str()), 1);
  Bytes after = read_file(file("mod.wad"));
  wad::Directory old_dir = directory_of(before), new_dir = directory_of(after);
  ASSERT_EQ(new_dir.lumps.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(new_dir.lumps[i].name, old_dir.lumps[i].name);
    if (i != 1) {
      EXPECT_EQ(lump_bytes(after, new_dir.lumps[i]), lump_bytes(before, old_dir.lumps[i]));
    }
  }
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[1]), screen(8));
  EXPECT_FALSE(fs::exists(file("mod.wad:endboom")));
}

TEST_F(EndoomWadTest, SaveIntoAWadWithoutEndoomAppendsOne) {
  Bytes before = build_wad("IWAD", {{"PLAYPAL", {1, 2, 3}}, {"MAP01", {}}});
  write_file(file("mod.wad"), before);
  show(screen(3));
  ASSERT_EQ(save_image(file("mod.wad").c_str()), 1);
  Bytes after = read_file(file("mod.wad"));
  wad::Directory old_dir = directory_of(before), new_dir = directory_of(after);
  ASSERT_EQ(new_dir.lumps.size(), 3u);
  EXPECT_STREQ(new_dir.kind, "IWAD");
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_STREQ(new_dir.lumps[i].name, old_dir.lumps[i].name);
    EXPECT_EQ(lump_bytes(after, new_dir.lumps[i]), lump_bytes(before, old_dir.lumps[i]));
  }
  EXPECT_STREQ(new_dir.lumps[2].name, "ENDOOM");
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[2]), screen(3));
  // And it loads back from there.
  fill_pattern(1);
  ASSERT_EQ(load_image(file("mod.wad").c_str()), 1);
  EXPECT_EQ(document(), screen(3));
}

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
    write_file(file(name), bytes);
    fill_pattern(2);
    ASSERT_EQ(load_image(file(name).c_str()), 1);
    Bytes first(bytes.begin(), bytes.begin() + 4000);
    EXPECT_EQ(document(), first);
    show(screen(6));
    ASSERT_EQ(save_image(file(name).c_str()), 1);
    EXPECT_EQ(read_file(file(name)), screen(6)) << "written as a plain 4000-byte screen";
  }
}

TEST_F(EndoomWadTest, AReadOnlyWadIsRefusedAndKept) {
  Bytes before = build_wad("PWAD", {{"ENDOOM", screen(1)}, {"MAP01", {7}}});
  write_file(file("ro.wad"), before);
  ASSERT_EQ(chmod(file("ro.wad").c_str(), 0444), 0);
  show(screen(2));
  EXPECT_EQ(save_image(file("ro.wad").c_str()), 0);
  EXPECT_EQ(save_image(file("ro.wad:ENDOOM").c_str()), 0);
  EXPECT_EQ(read_file(file("ro.wad")), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
}

// Odd but readable directories: what the save must not break.
TEST_F(EndoomWadTest, SaveKeepsALumpThatCoversTheHeader) {
  // LOADER holds the header and the 3 bytes after it.
  Bytes before = build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"LOADER", {}}});
  le32(before, before.size() - 16, 0);
  le32(before, before.size() - 12, 15);
  Bytes loader(before.begin(), before.begin() + 15);
  write_file(file("mod.wad"), before);
  show(screen(2));
  ASSERT_EQ(save_image(file("mod.wad").c_str()), 1);
  Bytes after = read_file(file("mod.wad"));
  wad::Directory new_dir = directory_of(after);
  ASSERT_EQ(new_dir.lumps.size(), 3u);
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[1]), loader);
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[2]), screen(2));
}

TEST_F(EndoomWadTest, SaveIntoAScreenLumpThatHoldsTheDirectoryKeepsAWad) {
  // ENDOOM's 4000 bytes run over the directory's one entry.
  Bytes wad(4012);
  std::memcpy(wad.data(), "PWAD", 4);
  le32(wad, 4, 1);
  le32(wad, 8, 3996);
  le32(wad, 3996, 12);
  le32(wad, 4000, 4000);
  std::memcpy(&wad[4004], "ENDOOM", 6);
  write_file(file("mod.wad"), wad);
  show(screen(3));
  ASSERT_EQ(save_image(file("mod.wad").c_str()), 1);
  Bytes after = read_file(file("mod.wad"));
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
  write_file(file("mod.wad"), before);
  show(screen(4));
  ASSERT_EQ(save_image(file("mod.wad").c_str()), 1);
  Bytes after = read_file(file("mod.wad"));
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
  write_file(file("mod.wad"), before);
  fs::create_symlink(file("mod.wad"), file("link.wad"));
  ino_t inode = inode_of(file("mod.wad"));
  for (const std::string name : {"mod.wad", "link.wad", "mod.wad:endoom"}) {
    SCOPED_TRACE(name);
    write_file(file("mod.wad"), before);
    show(screen(4));
    ASSERT_EQ(save_image(file(name).c_str()), 1);
    EXPECT_EQ(read_file(file("mod.wad")), want);
    EXPECT_EQ(inode_of(file("mod.wad")), inode) << "the same file, written in place";
    EXPECT_TRUE(fs::is_symlink(file("link.wad")));
  }

  // In a folder that can't be written, a save in place is refused as a
  // rewrite would be.
  fs::create_directory(file("locked"));
  write_file(file("locked/in.wad"), before);
  ASSERT_EQ(chmod(file("locked").c_str(), 0555), 0);
  show(screen(5));
  EXPECT_EQ(save_image(file("locked/in.wad").c_str()), 0);
  EXPECT_EQ(read_file(file("locked/in.wad")), before);

  if (geteuid() != 0) return;  // giving a link to someone else needs root
  fs::create_directory(file("shared"));
  ASSERT_EQ(chmod(file("shared").c_str(), 01777), 0);
  fs::create_symlink(file("mod.wad"), file("shared/theirs.wad"));
  ASSERT_EQ(lchown(file("shared/theirs.wad").c_str(), 65534, 65534), 0);
  write_file(file("mod.wad"), before);
  EXPECT_EQ(save_image(file("shared/theirs.wad").c_str()), 0);
  EXPECT_EQ(read_file(file("mod.wad")), before);
}

// A screen lump that shares its bytes with another lump is not written
// over them: the file is rewritten, the other lump kept.
TEST_F(EndoomWadTest, AScreenLumpSharingItsBytesIsRewrittenNotOverwritten) {
  Bytes before = build_wad("PWAD", {{"ENDOOM", screen(1)}, {"INSIDE", {}}});
  le32(before, before.size() - 16, 112);  // INSIDE: 10 bytes within ENDOOM
  le32(before, before.size() - 12, 10);
  Bytes inside(before.begin() + 112, before.begin() + 122);
  write_file(file("mod.wad"), before);
  ino_t inode = inode_of(file("mod.wad"));
  show(screen(6));
  ASSERT_EQ(save_image(file("mod.wad").c_str()), 1);
  EXPECT_NE(inode_of(file("mod.wad")), inode);
  Bytes after = read_file(file("mod.wad"));
  wad::Directory new_dir = directory_of(after);
  ASSERT_EQ(new_dir.lumps.size(), 2u);
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[0]), screen(6));
  EXPECT_EQ(lump_bytes(after, new_dir.lumps[1]), inside);
}

}  // namespace
