// The undo history on its own: what a step keeps, what it costs, how far
// back it reaches, and the file a load step swaps.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/video.h"
#include "screen/document_baseline.h"
#include "screen/file_record.h"
#include "screen/undo_history.h"
#include "tests/support/layer_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

class HistoryTest : public layer::LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    fill_pattern(1);
  }
  // One step that writes these cells.
  static void step(const std::vector<std::pair<int, int>>& cells, uint8_t ch) {
    open_step();
    for (auto [col, row] : cells) poke(col, row, ch, static_cast<uint8_t>(ch ^ 0x5A));
    close_step();
  }
  static bool undo() {
    int col = 0, row = 0;
    return undo_step(name, col, row);
  }
  static bool redo() {
    int col = 0, row = 0;
    return redo_step(name, col, row);
  }
  // A full-screen step: every cell gets a new value.
  static void whole_screen_step(int seed) {
    open_step();
    for (int i = 0; i < pc::kVideoBytes; ++i) pc::video.bytes[i] = static_cast<uint8_t>(i * 3 + seed * 17 + 1);
    close_step();
  }
  static FileName name;
};

FileName HistoryTest::name;

TEST_F(HistoryTest, AStepKeepsEachChangedCellOnce) {
  // A stroke that rests on a cell rewrites it on every pass: still one cell.
  Bytes before = video_bytes();
  open_step();
  for (int pass = 0; pass < 500; ++pass) poke(10, 5, static_cast<uint8_t>(pass), static_cast<uint8_t>(pass * 7));
  close_step();
  Bytes after = video_bytes();
  size_t rested = history_bytes();
  EXPECT_EQ(undoable_steps(), 1);

  reset_undo_history();
  step({{10, 5}}, 'x');
  EXPECT_EQ(history_bytes(), rested) << "500 writes of one cell cost what one write does";
  reset_undo_history();
  step({{10, 5}, {11, 5}}, 'y');
  size_t two = history_bytes();
  EXPECT_GT(two, rested);
  EXPECT_LE(two - rested, 8u) << "a cell is its place and two values";

  // Its values before and after are the ones from the resting stroke.
  reset_undo_history();
  std::memcpy(pc::video.bytes, before.data(), before.size());
  open_step();
  for (int pass = 0; pass < 500; ++pass) poke(10, 5, static_cast<uint8_t>(pass), static_cast<uint8_t>(pass * 7));
  close_step();
  ASSERT_TRUE(undo());
  EXPECT_EQ(video_bytes(), before);
  ASSERT_TRUE(redo());
  EXPECT_EQ(video_bytes(), after);
}

TEST_F(HistoryTest, AThousandOneCellStrokesTakeAtMost64KiB) {
  for (int i = 0; i < 1000; ++i) step({{i % 80 + 1, i / 80 % 25 + 1}}, static_cast<uint8_t>(i % 250 + 1));
  EXPECT_EQ(undoable_steps(), 1000);
  EXPECT_LE(history_bytes(), 64u * 1024);
  EXPECT_GE(history_bytes(), 1000u * 6) << "each keeps at least its cell";
}

TEST_F(HistoryTest, WhatChangesNothingIsNoStep) {
  Bytes doc = video_bytes();
  // A window drawn and put back, and a step with no writes at all.
  open_step();
  for (int col = 20; col <= 40; ++col) poke(col, 10, 0xC4, 31);
  std::memcpy(pc::video.bytes, doc.data(), doc.size());
  close_step();
  open_step();
  close_step();
  EXPECT_EQ(undoable_steps(), 0);
  EXPECT_EQ(history_bytes(), 0u);
  EXPECT_FALSE(undo()) << "nothing to undo";
  EXPECT_FALSE(redo()) << "nothing to redo";
  EXPECT_EQ(video_bytes(), doc);
}

TEST_F(HistoryTest, ANewChangeDropsWhatCouldBeRedone) {
  Bytes start = video_bytes();
  step({{1, 1}}, 'a');
  Bytes after_a = video_bytes();
  step({{2, 1}}, 'b');
  step({{3, 1}}, 'c');
  ASSERT_TRUE(undo());
  ASSERT_TRUE(undo());
  EXPECT_EQ(video_bytes(), after_a);
  EXPECT_EQ(redoable_steps(), 2);

  // A command that changed nothing keeps the redo.
  open_step();
  close_step();
  EXPECT_EQ(redoable_steps(), 2);

  step({{5, 5}}, 'n');
  Bytes after_n = video_bytes();
  EXPECT_EQ(redoable_steps(), 0);
  EXPECT_EQ(undoable_steps(), 2);
  EXPECT_FALSE(redo());
  EXPECT_EQ(video_bytes(), after_n);
  ASSERT_TRUE(undo());
  EXPECT_EQ(video_bytes(), after_a);
  ASSERT_TRUE(undo());
  EXPECT_EQ(video_bytes(), start);
  EXPECT_FALSE(undo());
}

TEST_F(HistoryTest, EveryStepSinceTheStartCanBeUndone) {
  Bytes start = video_bytes();
  constexpr int kSteps = 5000;
  for (int i = 0; i < kSteps; ++i) step({{i % 80 + 1, i % 25 + 1}, {(i * 7) % 80 + 1, (i * 3) % 25 + 1}}, static_cast<uint8_t>(i));
  Bytes end = video_bytes();
  EXPECT_EQ(undoable_steps(), kSteps);
  int undone = 0;
  while (undo()) ++undone;
  EXPECT_EQ(undone, kSteps);
  EXPECT_EQ(video_bytes(), start);
  int redone = 0;
  while (redo()) ++redone;
  EXPECT_EQ(redone, kSteps);
  EXPECT_EQ(video_bytes(), end);
}

TEST_F(HistoryTest, PastTheLimitTheOldestStepsGoFirst) {
  // Each step changes all 2000 cells; three times the limit's worth of them
  // wraps the ring more than once.
  std::vector<Bytes> after;
  after.push_back(video_bytes());
  int steps = 0;
  size_t one = 0;
  while (steps < 3 || static_cast<size_t>(steps) * one < 3 * kHistoryBytes) {
    whole_screen_step(++steps);
    if (steps == 1) one = history_bytes();
    after.push_back(video_bytes());
    ASSERT_LE(history_bytes(), kHistoryBytes);
  }
  int kept = undoable_steps();
  EXPECT_LT(kept, steps);
  EXPECT_EQ(static_cast<size_t>(kept), kHistoryBytes / one) << "the ring holds as many as fit";
  EXPECT_EQ(history_bytes(), kept * one);
  // Undone to the oldest step kept: the screen from just before it.
  for (int i = 0; i < kept; ++i) ASSERT_TRUE(undo()) << i;
  EXPECT_FALSE(undo());
  EXPECT_EQ(video_bytes(), after[static_cast<size_t>(steps - kept)]);
  for (int i = 0; i < kept; ++i) ASSERT_TRUE(redo()) << i;
  EXPECT_EQ(video_bytes(), after.back());
}

TEST_F(HistoryTest, ATypingRunGivesBackItsCursorAndOtherStepsLeaveIt) {
  open_typing_step(78, 4);
  poke(78, 4, 'a', 7);
  poke(79, 4, 'b', 7);
  poke(80, 4, 'c', 7);
  EXPECT_TRUE(typing_step_open());
  open_typing_step(1, 5);  // the run goes on
  close_typing_step(1, 5);
  EXPECT_FALSE(typing_step_open());
  step({{40, 20}}, 'z');

  int col = 33, row = 12;
  ASSERT_TRUE(undo_step(name, col, row));
  EXPECT_EQ(col, 33) << "a plain step leaves the cursor";
  EXPECT_EQ(row, 12);
  ASSERT_TRUE(undo_step(name, col, row));
  EXPECT_EQ(col, 78);
  EXPECT_EQ(row, 4);
  ASSERT_TRUE(redo_step(name, col, row));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 5);
}

// A load: the screen, the current name, the remembered file and the image
// last loaded or saved, all from before it on undo and from after it on
// redo.
class LoadStepTest : public HistoryTest {
 protected:
  void SetUp() override {
    HistoryTest::SetUp();
    char tmpl[] = "/tmp/vellumix-history-XXXXXX";
    dir = mkdtemp(tmpl);
    a = (dir / "a.bin").string();
    b = (dir / "b.bin").string();
    std::ofstream(a) << "a";
    std::ofstream(b) << "bb";
    name.set_name(a.c_str());
    remember_file(a.c_str());
    set_document_baseline(pc::video.bytes);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    HistoryTest::TearDown();
  }
  // What a successful load of path does, with the screen it shows.
  void load(const std::string& path, int seed) {
    open_load_step(name);
    fill_pattern(seed);
    set_document_baseline(pc::video.bytes);
    remember_file(path.c_str());
    name.set_name(path.c_str());
    close_load_step(name);
  }
  static Bytes baseline() {
    Bytes out(pc::kVideoBytes);
    EXPECT_TRUE(copy_document_baseline(out.data()));
    return out;
  }
  // The remembered file is path as it is on disk now.
  static bool remembers(const std::string& path) {
    RememberedFile now, want;
    recall_remembered_file(now);
    remember_file(path.c_str());
    recall_remembered_file(want);
    put_back_remembered_file(now);
    return same_remembered_file(now, want);
  }
  std::filesystem::path dir;
  std::string a, b;
};

TEST_F(LoadStepTest, UndoAndRedoSwapTheFileWithTheScreen) {
  Bytes before = video_bytes();
  load(b, 2);
  Bytes loaded = video_bytes();
  ASSERT_EQ(undoable_steps(), 1);

  ASSERT_TRUE(undo());
  EXPECT_EQ(video_bytes(), before);
  EXPECT_EQ(std::string(name.name()), a);
  EXPECT_EQ(baseline(), before);
  EXPECT_TRUE(remembers(a));
  EXPECT_EQ(changed_on_disk(a.c_str()), 0);

  ASSERT_TRUE(redo());
  EXPECT_EQ(video_bytes(), loaded);
  EXPECT_EQ(std::string(name.name()), b);
  EXPECT_EQ(baseline(), loaded);
  EXPECT_TRUE(remembers(b));
}

TEST_F(LoadStepTest, ALoadOfTheSameScreenIsStillAStep) {
  Bytes doc = video_bytes();
  open_load_step(name);
  remember_file(b.c_str());
  name.set_name(b.c_str());
  close_load_step(name);
  ASSERT_EQ(undoable_steps(), 1);
  ASSERT_TRUE(undo());
  EXPECT_EQ(std::string(name.name()), a);
  EXPECT_EQ(video_bytes(), doc);
}

TEST_F(LoadStepTest, AFailedLoadIsNoStep) {
  Bytes doc = video_bytes();
  open_load_step(name);
  close_load_step(name);
  EXPECT_EQ(undoable_steps(), 0);
  EXPECT_EQ(video_bytes(), doc);
}

TEST_F(LoadStepTest, ASaveMadeSinceStaysWithItsSideOfTheLoad) {
  load(b, 2);
  ASSERT_TRUE(undo());
  // Saved over a.bin after the undo: a.bin now holds this screen.
  std::ofstream(a) << "saved anew";
  Bytes saved = video_bytes();
  set_document_baseline(pc::video.bytes);
  remember_file(a.c_str());
  ASSERT_TRUE(redo());
  ASSERT_TRUE(undo());
  EXPECT_EQ(std::string(name.name()), a);
  EXPECT_EQ(baseline(), saved) << "a.bin holds what was saved, not what was loaded once";
  EXPECT_EQ(changed_on_disk(a.c_str()), 0) << "the file is as this editor last wrote it";

  // Someone else writes b.bin while it is undone: after the redo, a save
  // there is asked about.
  std::ofstream(b) << "written elsewhere, and longer";
  ASSERT_TRUE(redo());
  EXPECT_EQ(changed_on_disk(b.c_str()), 1);
}

}  // namespace
