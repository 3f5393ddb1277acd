// What reading art costs: clearing and erasing touch no more cells than they
// change, so a file of any sequence, however often repeated, reads about as
// fast as plain text of its size. Counted exactly where the canvas counts,
// and timed against plain text with a wide margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "art/ansi_reader.h"
#include "art/art_import.h"
#include "art/xbin_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;
const std::string kEsc = "\x1b[";

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// head, the unit `times` times, tail.
Bytes repeated(const std::string& head, const std::string& unit, size_t times, const std::string& tail = "") {
  std::string out = head;
  out.reserve(head.size() + unit.size() * times + tail.size());
  for (size_t i = 0; i < times; ++i) out += unit;
  return bytes_of(out + tail);
}

// A compressed XBin 65535 cells wide and high, every run 64 cells of one
// character in one attribute: 64 cells for 3 bytes, all but 80 of them
// outside the screen.
Bytes xbin_runs(size_t runs) {
  Bytes out = {'X', 'B', 'I', 'N', 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 16, 0x04};
  for (size_t i = 0; i < runs; ++i) out.insert(out.end(), {0xFF, 'A', 0x07});
  return out;
}

struct CountCase {
  const char* name;
  std::string head, unit;
  long long fixed, each;  // cells touched by the head, by each unit
  long long width = 80;
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class AnsiCost : public ::testing::TestWithParam<CountCase> {};

TEST_P(AnsiCost, IsTheCellsItChanges) {
  const CountCase& c = GetParam();
  for (size_t times : {1, 1000}) {
    Bytes data = repeated(c.head, c.unit, times);
    art::Canvas canvas(0, art::BrightBackgrounds::Dark);
    art::read_ansi(data.data(), data.size(), {c.width, false}, canvas);
    EXPECT_EQ(canvas.cells_touched(), c.fixed + c.each * static_cast<long long>(times)) << times << " times";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiCost,
    ::testing::Values(CountCase{"PlainTextOverTheSameCells", "", "ab\r", 0, 2},
                      CountCase{"ClearAgainAndAgain", "X", kEsc + "2J", 1, 0},
                      CountCase{"OneCellThenClear", "", "X" + kEsc + "2J", 0, 1},
                      CountCase{"TopAndBottomThenClear", "", "X" + kEsc + "25HY" + kEsc + "2J", 0, 2},
                      CountCase{"EraseTheLine", "X", kEsc + "2K", 1, 80},
                      CountCase{"EraseToTheEnd", "ab", kEsc + "K", 2, 78},
                      CountCase{"EraseToTheStart", "ab", kEsc + "1K", 2, 3},
                      CountCase{"EraseBelowTheScreen", "X" + kEsc + "40B", kEsc + "2K", 1, 0},
                      CountCase{"EraseFarDown", "X", kEsc + "65535B" + kEsc + "2K", 1, 0},
                      CountCase{"EraseRightOfTheScreen", "X" + kEsc + "200C", kEsc + "K", 1, 0, 65535},
                      CountCase{"PartialClearsAreSkipped", "X", kEsc + "0J" + kEsc + "1J" + kEsc + "J", 1, 0},
                      CountCase{"CursorMovesAndColours", "X",
                                kEsc + "5;5H" + kEsc + "A" + kEsc + "C" + kEsc + "s" + kEsc + "u" + kEsc + "1;31;44m",
                                1, 0}));

TEST(XBinCost, RunsOutsideTheScreenTouchNothing) {
  for (size_t runs : {1, 2, 1000}) {
    Bytes data = xbin_runs(runs);
    art::Canvas canvas(0, art::BrightBackgrounds::Dark);
    std::vector<std::string> notes;
    ASSERT_EQ(art::read_xbin(data.data(), data.size(), canvas, notes), "");
    EXPECT_EQ(canvas.cells_touched(), std::min<long long>(64 * static_cast<long long>(runs), 80)) << runs << " runs";
  }
}

// The fastest of three imports, in seconds.
double fastest_import(const Bytes& data, const char* name) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    art::Imported got = art::import_art(data.data(), data.size(), name, {});
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(got.error, "");
    best = std::min(best, took.count());
  }
  return best;
}

constexpr size_t kTimedBytes = size_t{2} << 20;

// About kTimedBytes of ANSI: a cell, the unit again and again, a cell.
Bytes ansi_of(const std::string& head, const std::string& unit) {
  return repeated("X" + head, unit, kTimedBytes / unit.size(), "Z");
}

struct TimedCase {
  const char* name;
  Bytes (*make)();
  const char* file_name = "art.ans";
  friend void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.name; }
};

class ArtTime : public ::testing::TestWithParam<TimedCase> {};

// Reading these once walked the whole screen, or every cell of a run, each
// time: 6 to 20 times plain text. Now they take about as long or less. The
// plain text is drawn over the same row again and again: text that runs on
// below the rows taken is passed over without drawing, far faster than any
// sequence is read.
constexpr double kMostTimesPlainText = 5;

TEST_P(ArtTime, IsWithinFiveTimesPlainTextOfItsSize) {
  const TimedCase& c = GetParam();
  const std::string line = "The quick brown fox jumps over the lazy dog, and so on along the line ....\r";
  Bytes data = c.make();
  Bytes plain = repeated("", line, data.size() / line.size());
  double plain_time = fastest_import(plain, "plain.ans");
  double time = fastest_import(data, c.file_name);
  EXPECT_LT(time, kMostTimesPlainText * plain_time)
      << data.size() << " bytes in " << time << " s, " << plain.size() << " bytes of plain text in " << plain_time
      << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ArtTime,
    ::testing::Values(TimedCase{"ClearAgainAndAgain", [] { return ansi_of("", kEsc + "2J"); }},
                      TimedCase{"TopAndBottomThenClear", [] { return ansi_of("", "X" + kEsc + "25HY" + kEsc + "2J"); }},
                      TimedCase{"EraseBelowTheScreen", [] { return ansi_of(kEsc + "40B", kEsc + "2K"); }},
                      TimedCase{"EraseFarDown", [] { return ansi_of("", kEsc + "65535B" + kEsc + "2K"); }},
                      TimedCase{"PartialClears", [] { return ansi_of("", kEsc + "0J" + kEsc + "1J"); }},
                      TimedCase{"XBinRunsOutsideTheScreen", [] { return xbin_runs(kTimedBytes / 3); }, "runs.xb"}));

}  // namespace
