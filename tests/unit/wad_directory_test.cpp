/*
 * Checks the reading and rewriting of WAD files on images built in memory. The tests rely on
 * build_wad to lay out a 12-byte header, the lumps' bytes in the order given and then a directory
 * of 16 bytes a lump; numbers such as 15 and 4014 follow from that. The lookups, with_lump and
 * plan_rebuild work from a Directory, so a test first asserts that read_directory filled it,
 * except the last, which makes one by hand. with_lump returns a whole new image that is read back,
 * while plan_rebuild only computes a layout, which rebuild_pieces turns into new and copied
 * ranges.
 */
#include "wad/wad_directory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/wad_builder.h"
#include "tests/support/wad_checks.h"

namespace {

using support::TestLump;
using support::build_wad;
using support::lump_bytes;
using support::screen;
using support::put_le32;

}  // namespace

TEST(WadDirectory, ReadsLumpsInOrder) {
  // MAP01 is empty, and a lump without bytes still counts as an entry.
  auto file = build_wad("IWAD", {{"PLAYPAL", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"MAP01", {}}});
  wad::Directory dir;
  ASSERT_TRUE(wad::read_directory(file.data(), file.size(), dir));
  ASSERT_EQ(dir.lumps.size(), 3u);
  EXPECT_STREQ(dir.kind, "IWAD");
  EXPECT_STREQ(dir.lumps[0].name, "PLAYPAL");
  EXPECT_STREQ(dir.lumps[1].name, "ENDOOM");
  EXPECT_EQ(lump_bytes(file, dir.lumps[1]), screen(1));
  // The lookup ignores case: the lower-case name finds the entry stored as ENDOOM.
  EXPECT_EQ(wad::find_lump(dir, "endoom"), 1);
  EXPECT_EQ(wad::find_screen_lump(dir), 1);
}

TEST(WadDirectory, ScreenLumpIsTheFirstKnownName) {
  struct Case {
    std::vector<std::string> names;
    int expected;
  } cases[] = {
      {{"ENDTEXT", "ENDOOM"}, 1},   // ENDOOM wins whatever its place
      {{"ENDSTRF", "ENDBOOM"}, 1},  // then ENDBOOM
      {{"X", "ENDSTRF"}, 1},
      {{"X", "Y"}, -1},
  };
  for (const Case& c : cases) {
    std::vector<TestLump> lumps;
    // Each lump holds the same screen, so only the names can decide which one is found.
    for (const std::string& n : c.names) lumps.push_back({n, screen(2)});
    auto file = build_wad("PWAD", lumps);
    wad::Directory dir;
    ASSERT_TRUE(wad::read_directory(file.data(), file.size(), dir));
    EXPECT_EQ(wad::find_screen_lump(dir), c.expected) << c.names[0];
  }
}

TEST(WadDirectory, MalformedFilesFailCleanly) {
  // ENDOOM's 4000 bytes end at 4012 and OTHER's two at 4014, where the directory starts. An entry
  // holds the offset, then the size, 4 bytes each, then the name; so 4014 is ENDOOM's offset and
  // 4018 its size. In the header the count is at 4 and the directory's offset at 8.
  auto good = build_wad("PWAD", {{"ENDOOM", screen(3)}, {"OTHER", {9, 9}}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated header", {good.begin(), good.begin() + 8}});
  cases.push_back({"not a WAD", [&] { auto b = good; b[0] = 'X'; return b; }()});
  // The whole file is 4014 + 32 = 4046 bytes. A directory moved to 4038 would need bytes up to
  // 4070.
  cases.push_back({"directory past the end", [&] { auto b = good; put_le32(b, 8, static_cast<int64_t>(b.size()) - 8); return b; }()});
  cases.push_back({"truncated directory", {good.begin(), good.end() - 1}});
  cases.push_back({"lump past the end", [&] { auto b = good; put_le32(b, 4012 + 4, 5000); return b; }()});
  // 50000000 entries of 16 bytes would take 800000000 bytes, so the count has to be held against
  // the file's size.
  cases.push_back({"huge count", [&] { auto b = good; put_le32(b, 4, 50000000); return b; }()});
  cases.push_back({"negative count", [&] { auto b = good; put_le32(b, 4, -1); return b; }()});
  cases.push_back({"negative directory offset", [&] { auto b = good; put_le32(b, 8, -16); return b; }()});
  cases.push_back({"negative lump offset", [&] { auto b = good; put_le32(b, 4014, -4); return b; }()});
  cases.push_back({"negative lump size", [&] { auto b = good; put_le32(b, 4014 + 4, -1); return b; }()});
  // Each value is positive by itself, but a signed 32-bit sum of the two wraps to -2, which would
  // pass a plain test against the file's size.
  cases.push_back({"lump offset plus size overflowing", [&] {
                     auto b = good;
                     put_le32(b, 4014, 0x7FFFFFFF);
                     put_le32(b, 4014 + 4, 0x7FFFFFFF);
                     return b;
                   }()});
  wad::Directory dir;
  // The untouched file must load, or the failures below would prove nothing about the damage.
  ASSERT_TRUE(wad::read_directory(good.data(), good.size(), dir));
  for (const Case& c : cases) {
    wad::Directory d;
    EXPECT_FALSE(wad::read_directory(c.bytes.data(), c.bytes.size(), d)) << c.what;
  }
}

TEST(WadDirectory, SameSizeReplacementChangesOnlyThatLump) {
  auto file = build_wad("IWAD", {{"A", {1, 2, 3}}, {"ENDOOM", screen(4)}, {"B", {7}}});
  wad::Directory dir;
  ASSERT_TRUE(wad::read_directory(file.data(), file.size(), dir));
  auto edited = screen(5);
  auto out = wad::with_lump(file, dir, 1, "ENDOOM", edited.data(), edited.size());
  ASSERT_EQ(out.size(), file.size());
  wad::Directory after;
  ASSERT_TRUE(wad::read_directory(out.data(), out.size(), after));
  EXPECT_EQ(lump_bytes(out, after.lumps[1]), edited);
  size_t differing = 0;
  for (size_t i = 0; i < out.size(); ++i) differing += out[i] != file[i];
  // The two screens may agree in some bytes, so 4000 is an upper limit. Together with the equal
  // length it leaves no room for a change in the header or directory beside a wholly different
  // screen.
  EXPECT_LE(differing, 4000u);
  EXPECT_EQ(lump_bytes(out, after.lumps[0]), lump_bytes(file, dir.lumps[0]));
  EXPECT_EQ(lump_bytes(out, after.lumps[2]), lump_bytes(file, dir.lumps[2]));
}

TEST(WadDirectory, OtherSizesAndAppendsKeepEveryOtherLumpAndTheOrder) {
  auto file = build_wad("PWAD", {{"A", {1, 2, 3}}, {"ENDOOM", {1, 2}}, {"B", {7}}});
  wad::Directory dir;
  ASSERT_TRUE(wad::read_directory(file.data(), file.size(), dir));
  auto edited = screen(6);
  // 1 replaces the two-byte ENDOOM by 4000 bytes; -1 adds a lump and leaves the old one of the
  // same name alone.
  for (int index : {1, -1}) {
    auto out = wad::with_lump(file, dir, index, "endoom", edited.data(), edited.size());
    wad::Directory after;
    ASSERT_TRUE(wad::read_directory(out.data(), out.size(), after)) << index;
    ASSERT_EQ(after.lumps.size(), dir.lumps.size() + (index < 0 ? 1 : 0));
    for (size_t i = 0; i < dir.lumps.size(); ++i) {
      EXPECT_STREQ(after.lumps[i].name, dir.lumps[i].name);
      if (static_cast<int>(i) != index) {
        EXPECT_EQ(lump_bytes(out, after.lumps[i]), lump_bytes(file, dir.lumps[i]));
      }
    }
    // An added lump comes last, a replaced one keeps its index. Either way the name reads back in
    // capitals though it was passed in small letters.
    const wad::Lump& screen_lump = after.lumps[index < 0 ? after.lumps.size() - 1 : 1];
    EXPECT_STREQ(screen_lump.name, "ENDOOM");
    EXPECT_EQ(lump_bytes(out, screen_lump), edited);
    // No dead gap: the header, the lumps kept (A, B, and the old ENDOOM
    // beside an added one), the new data and the directory.
    size_t kept = index < 0 ? 6 : 4;
    // Replacing gives 12 + 4 + 4000 + 3 * 16 = 4064 bytes, adding 12 + 6 + 4000 + 4 * 16 = 4082.
    EXPECT_EQ(out.size(), 12 + kept + edited.size() + after.lumps.size() * 16);
    EXPECT_TRUE(std::equal(file.begin() + 12, file.begin() + 15, out.begin() + 12)) << "A stays in place";
    if (index < 0) {
      EXPECT_TRUE(std::equal(file.begin() + 12, file.begin() + dir.offset, out.begin() + 12))
          << "beside an added lump every old lump stays in place";
    }
  }
}

TEST(WadDirectory, SingleLumpPwadReadsBack) {
  auto data = screen(7);
  auto out = wad::single_lump_pwad("ENDOOM", data.data(), data.size());
  wad::Directory dir;
  ASSERT_TRUE(wad::read_directory(out.data(), out.size(), dir));
  EXPECT_STREQ(dir.kind, "PWAD");
  ASSERT_EQ(dir.lumps.size(), 1u);
  EXPECT_STREQ(dir.lumps[0].name, "ENDOOM");
  EXPECT_EQ(lump_bytes(out, dir.lumps[0]), data);
}

TEST(WadDirectory, LumpNames) {
  // The names tried here pass in either case, with digits and with brackets, underscore, hyphen
  // and backslash. A directory entry has room for 8 characters, so the 11 of TOOLONGNAME do not
  // fit.
  for (const char* ok : {"ENDOOM", "endboom", "A", "MAP01", "E1M1", "[X]_-\\"}) EXPECT_TRUE(wad::valid_lump_name(ok)) << ok;
  for (const char* bad : {"", "TOOLONGNAME", "A B", "A/B", "A.B"}) EXPECT_FALSE(wad::valid_lump_name(bad)) << bad;
}

// What a save writes: in place for a lump that keeps its size, otherwise
// the old file streamed through with only the header, the data and the
// directory new, whatever the file's size, and no dead gap left.
TEST(WadRebuild, ALumpOfTheSameSizeIsWrittenInPlace) {
  auto file = build_wad("PWAD", {{"A", {1, 2, 3}}, {"ENDOOM", screen(1)}, {"B", {7}}});
  wad::Directory dir;
  ASSERT_TRUE(wad::read_directory(file.data(), file.size(), dir));
  wad::Rebuild plan = wad::plan_rebuild(dir, file.size(), 1, "ENDOOM", 4000);
  EXPECT_TRUE(plan.fits);
  EXPECT_TRUE(plan.in_place);
  // The 12 bytes of the header and the 3 of A come before ENDOOM.
  EXPECT_EQ(plan.lump_at, 15u);
  EXPECT_EQ(plan.size, file.size());
}

TEST(WadRebuild, ALumpSharingItsBytesOrOfAnotherSizeIsRewritten) {
  auto file = build_wad("PWAD", {{"ENDOOM", screen(1)}, {"B", {7}}});
  wad::Directory dir;
  ASSERT_TRUE(wad::read_directory(file.data(), file.size(), dir));
  // Only the directory in memory is altered; the plan is made from it and the file's size, without
  // the file's bytes.
  dir.lumps[1].offset = 100;  // B lies inside ENDOOM
  dir.lumps[1].size = 10;
  // The old bytes that stay: everything after the header but the old
  // directory (32 bytes) and, where no other lump shares them, the
  // replaced lump's: of ENDOOM only B's 10 bytes stay, and the old byte
  // of B that the directory no longer names.
  struct Case {
    int index;
    size_t size;
    uint64_t kept;
  };
  // The file has 4000 + 1 bytes between header and directory. Replacing ENDOOM drops 4000 - 10 of
  // them and keeps 11, even at the same size, since writing in place would change B too. Replacing
  // B drops none, because ENDOOM still covers its bytes.
  for (auto [index, size, kept] : {Case{0, 4000, 11}, {1, 4000, 4001}, {-1, 4000, 4001}, {0, 3999, 11}}) {
    SCOPED_TRACE(index);
    wad::Rebuild plan = wad::plan_rebuild(dir, file.size(), index, "NEW", size);
    ASSERT_TRUE(plan.fits);
    EXPECT_FALSE(plan.in_place);
    size_t count = dir.lumps.size() + (index < 0 ? 1 : 0);
    EXPECT_EQ(plan.size, 12 + kept + size + count * 16);
    uint64_t new_bytes = 0, old_bytes = 0;
    // A piece with data is new; one without is copied from the old file, starting at its from.
    for (const wad::Piece& piece : wad::rebuild_pieces(plan, screen(2).data())) {
      (piece.data ? new_bytes : old_bytes) += piece.size;
      if (!piece.data) {
        EXPECT_LE(piece.from + piece.size, file.size());
      }
    }
    EXPECT_EQ(new_bytes, 12 + size + count * 16) << "only the header, the data and the directory are new";
    EXPECT_EQ(old_bytes, kept);
  }
}

TEST(WadRebuild, AWadNeverGrowsPastWhatItsOffsetsHold) {
  // A directory of one lump in a WAD of almost 2 GiB, never read or held
  // in memory: the plan alone says the rewrite would not fit.
  wad::Directory dir{"PWAD", 0x7FFFFF00u - 16, {{12, 100, "HUGE"}}};
  uint64_t size = 0x7FFFFF00u;
  wad::Rebuild fits = wad::plan_rebuild(dir, size - 4000, -1, "ENDOOM", 4000);
  EXPECT_TRUE(fits.fits);
  EXPECT_LE(fits.size, 0x7FFFFFFFu);
  // The size is only 255 bytes below 0x7FFFFFFF, while the new lump and its directory entry need
  // 4000 + 16 more.
  wad::Rebuild too_large = wad::plan_rebuild(dir, size, -1, "ENDOOM", 4000);
  EXPECT_FALSE(too_large.fits);
  EXPECT_TRUE(wad::plan_rebuild(dir, size, 0, "HUGE", 100).fits) << "in place it grows not at all";
}
