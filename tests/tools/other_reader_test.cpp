// What endoom and the editor write into WADs, read back by a WAD reader
// that is not ours (omgifol): lumps that hold something else are never
// written over unless asked, a screen lump of another size is saved as
// 4000 bytes, and a new WAD name is a PWAD.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "screen/endoom_file.h"
#include "tests/support/layer_host.h"
#include "tests/tools/tool_support.h"

namespace tools_test {
namespace {

// "NAME SIZE" of a listing line.
std::string name_and_size(const std::string& line) { return line.substr(0, line.rfind(' ')); }

// A WAD such as mods ship: a palette, a map and its lumps, a text screen.
Bytes sample_wad() {
  // The bytes wrap at 256: index 85 holds 255 and index 86 holds 258 - 256 = 2, so the palette is
  // not one constant value.
  Bytes playpal(768);
  for (size_t i = 0; i < playpal.size(); ++i) playpal[i] = static_cast<uint8_t>(i * 3);
  // The order matters to the tests: a listing starts with the WAD's kind, so PLAYPAL is entry 1,
  // MAP01 entry 2, and ENDOOM entry 5.
  return build_wad("PWAD", {{"PLAYPAL", playpal},
                            {"MAP01", {}},
                            {"THINGS", Bytes(40, 1)},
                            {"LINEDEFS", Bytes(28, 2)},
                            {"ENDOOM", screen(1)}});
}

class OtherReader : public ::testing::Test {
 protected:
  TempDir dir;
  RunOptions here;
  void SetUp() override {
    std::string missing = other_reader_missing();
    // A skip here returns from SetUp at once and the test body does not run, so `here.cwd` need
    // not be set.
    if (!missing.empty()) GTEST_SKIP() << missing;
    here.cwd = dir.path();
  }
};

struct LumpRow {
  const char* lump;
  const char* refusal;  // part of the message
  // Position in the reader's listing, counted with the kind as entry 0, so the first lump has
  // index 1.
  size_t index;
};

class InsertOverALump : public OtherReader, public ::testing::WithParamInterface<LumpRow> {};

TEST_P(InsertOverALump, IsRefusedUnlessForced) {
  const LumpRow& row = GetParam();
  write_file(dir / "g.wad", sample_wad());
  write_file(dir / "s.bin", screen(7));
  const std::vector<std::string> before = reader_listing(dir / "g.wad");
  // One line for the kind and five for the lumps; the indexes in LumpRow rest on this.
  ASSERT_EQ(before.size(), 6u);
  auto files = dir.snapshot();

  Result r = endoom({"insert", "g.wad", "s.bin", row.lump}, here);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(row.refusal), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  // Compared as a whole directory, so a changed WAD and a leftover temporary file both fail.
  EXPECT_EQ(dir.snapshot(), files);
  EXPECT_EQ(reader_listing(dir / "g.wad"), before);

  r = endoom({"insert", "g.wad", "s.bin", row.lump, "--force"}, here);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> after = reader_listing(dir / "g.wad");
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    if (i != row.index) {
      // The whole line must match, including the part after the last space that name_and_size cuts
      // off; only the replaced lump may differ there.
      EXPECT_EQ(after[i], before[i]) << i;
    }
  }
  EXPECT_EQ(name_and_size(after[row.index]), std::string(row.lump) + " 4000");
  EXPECT_EQ(reader_extract(dir / "g.wad", row.lump, dir / "back.lmp"), screen(7));
}

INSTANTIATE_TEST_SUITE_P(Lumps, InsertOverALump,
                         ::testing::Values(LumpRow{"PLAYPAL", "lump PLAYPAL is 768 bytes and not a text screen", 1},
                                           LumpRow{"MAP01", "lump MAP01 is 0 bytes and not a text screen", 2}),
                         [](const auto& p) { return std::string(p.param.lump); });

// The editor on the layer host, with the same WADs.
class EditorAndOtherReader : public layer::LayerTest {
 protected:
  // Made only once the reader is known to be there. It is empty after a skip, so it must not be
  // dereferenced before emplace.
  std::optional<TempDir> dir;
  void SetUp() override {
    LayerTest::SetUp();
    std::string missing = other_reader_missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    boot_mouse();
    dir.emplace();
  }
};

TEST_F(EditorAndOtherReader, SavesOverThePaletteOrTheMapMarkerAreRefused) {
  const std::string wad = *dir / "g.wad";
  write_file(wad, sample_wad());
  const Bytes before = read_file(wad);
  const std::vector<std::string> listing = reader_listing(wad);
  show(screen(4));
  // The lower-case map01 must find the lump MAP01 and be refused like the others, not be added as
  // a new lump.
  for (const char* name : {"g.wad:PLAYPAL", "g.wad:map01", "g.wad:THINGS"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(save_image((*dir / name).c_str()), 0);
    EXPECT_EQ(reader_listing(wad), listing);
    EXPECT_EQ(read_file(wad), before);
  }
  // The only entry is g.wad itself.
  EXPECT_EQ(dir->snapshot().size(), 1u) << "nothing written beside it";
}

TEST_F(EditorAndOtherReader, AScreenLumpWithARecordAfterItIsSavedAs4000Bytes) {
  Bytes lump = screen(2);
  Bytes record(128, ' ');
  // The marker overwrites the first 7 of 128 blanks, so the lump is 4000 + 128 = 4128 bytes with
  // the screen in front.
  std::memcpy(record.data(), "SAUCE00", 7);
  lump.insert(lump.end(), record.begin(), record.end());
  ASSERT_EQ(lump.size(), 4128u);
  const std::string wad = *dir / "mod.wad";
  write_file(wad, build_wad("PWAD", {{"PLAYPAL", Bytes(768, 9)}, {"ENDOOM", lump}, {"MAP01", {}}}));
  const std::vector<std::string> before = reader_listing(wad);
  ASSERT_EQ(name_and_size(before[2]), "ENDOOM 4128");

  fill_pattern(1);
  ASSERT_EQ(load_image(wad.c_str()), 1);
  EXPECT_EQ(document(), screen(2)) << "its first 4000 bytes";
  mouse_hide();
  poke(1, 1, 'E', 0x4E);
  mouse_show();
  // Taken after the edit and before the save, so the lump read back is checked against the changed
  // screen and not the loaded one.
  const Bytes edited = document();
  ASSERT_EQ(save_image(wad.c_str()), 1);

  std::vector<std::string> after = reader_listing(wad);
  ASSERT_EQ(after.size(), before.size());
  // Entry 2 is left out of the whole-line checks because its size drops from 4128 to 4000: the
  // record is not carried over.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[3], before[3]);
  EXPECT_EQ(name_and_size(after[2]), "ENDOOM 4000");
  EXPECT_EQ(reader_extract(wad, "ENDOOM", *dir / "back.lmp"), edited);
}

TEST_F(EditorAndOtherReader, ANewWadNameIsSavedAsAPwad) {
  show(screen(6));
  // The ending must count in either case.
  for (const char* name : {"x.wad", "Y.WAD"}) {
    SCOPED_TRACE(name);
    const std::string wad = *dir / name;
    ASSERT_EQ(save_image(wad.c_str()), 1);
    std::vector<std::string> listing = reader_listing(wad);
    // The kind and a single lump, so nothing else is put into the new WAD.
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_EQ(listing[0], "PWAD");
    EXPECT_EQ(name_and_size(listing[1]), "ENDOOM 4000");
    EXPECT_EQ(reader_extract(wad, "ENDOOM", *dir / "back.lmp"), screen(6));
  }
}

}  // namespace
}  // namespace tools_test
