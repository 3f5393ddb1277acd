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
  write_file(file("short.wad"), build_wad("PWAD", {{"ENDOOM", Bytes(3999, 0x41)}, {"MAP01", {}}}));
  write_file(file("mod.wad"), build_wad("PWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}}));
  write_file(file("plain.bin"), screen(5));
  for (const char* name :
       {"none.wad", "short.wad", "mod.wad:NOPE", "mod.wad:PLAYPAL", "plain.bin:ENDOOM", "missing.wad:ENDOOM"}) {
    SCOPED_TRACE(name);
    fill_pattern(6);
    Bytes before = video_bytes();
    EXPECT_EQ(load_image(file(name).c_str()), 0);
    EXPECT_EQ(video_bytes(), before);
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
  // Longer, starting with PWAD, but its directory runs past the end.
  Bytes broken = screen(5);
  broken.resize(5000, 0x33);
  std::memcpy(broken.data(), "PWAD\xFF\xFF\x00\x00\x0C\0\0\0", 12);
  for (const auto& [name, bytes] :
       std::vector<std::pair<std::string, Bytes>>{{"exact.wad", exact}, {"broken.wad", broken}}) {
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
