// The speaker's sound without a device: the square wave, and the tone
// changes placed into buffers at the spacing the program made them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/speaker.h"

namespace speaker {
namespace {

constexpr unsigned kRate = 48000;
constexpr int64_t kMs = 1'000'000;
constexpr int64_t kT0 = 1'000'000 * kMs;  // an arbitrary moment on the clock

// Index of each sample where the sound starts (zero to non-zero) or stops.
struct Edges {
  std::vector<size_t> starts, stops;
};
Edges edges(const std::vector<int16_t>& s) {
  Edges e;
  for (size_t i = 0; i < s.size(); ++i) {
    bool on = s[i] != 0, was = i > 0 && s[i - 1] != 0;
    if (on && !was) e.starts.push_back(i);
    if (!on && was) e.stops.push_back(i);
  }
  return e;
}

// Buffers of n samples, each asked for at the moment its stretch ends
// (plus a lateness), from the stretch starting at kT0.
std::vector<int16_t> render_buffers(ToneTrack& track, size_t n, int count, const std::vector<int64_t>& late_ns = {}) {
  std::vector<int16_t> all;
  for (int i = 0; i < count; ++i) {
    std::vector<int16_t> buf(n, 12345);
    int64_t ends = kT0 + static_cast<int64_t>(n) * (i + 1) * 1'000'000'000 / kRate;
    int64_t late = late_ns.empty() ? 0 : late_ns[static_cast<size_t>(i) % late_ns.size()];
    track.render(buf, kRate, ends + late);
    all.insert(all.end(), buf.begin(), buf.end());
  }
  return all;
}

TEST(SquareWave, HalfCyclesHighThenLowAtTheFrequency) {
  struct Case {
    unsigned hz, rate;
    size_t half;  // samples in each half cycle
  } cases[] = {{1000, 48000, 24}, {441, 44100, 50}, {12000, 48000, 2}, {200, 48000, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate);
    std::vector<int16_t> s(c.half * 8);
    square_wave(s, c.hz, c.rate, 0);
    for (size_t i = 0; i < s.size(); ++i) {
      int16_t expected = (i / c.half) % 2 == 0 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
      ASSERT_EQ(s[i], expected) << "sample " << i;
    }
  }
}

TEST(SquareWave, GoesOnAcrossBuffersWithoutAJoin) {
  // 196 Hz does not divide the rate: the phase carries the fraction over.
  std::vector<int16_t> whole(4800), parts(4800);
  square_wave(whole, 196, kRate, 0);
  uint32_t phase = 0;
  for (size_t at = 0; at < parts.size(); at += 333) {
    size_t n = std::min<size_t>(333, parts.size() - at);
    phase = square_wave(std::span<int16_t>(parts).subspan(at, n), 196, kRate, phase);
  }
  EXPECT_EQ(whole, parts);
  // 4800 samples are 19.6 cycles: 39 changes of sign.
  int flips = 0;
  for (size_t i = 1; i < whole.size(); ++i) flips += (whole[i] > 0) != (whole[i - 1] > 0);
  EXPECT_EQ(flips, 39);
}

TEST(SquareWave, SilentWhenOffOrBeyondWhatTheRateCarries) {
  for (unsigned hz : {0u, 24000u, 30000u, 1193180u}) {
    std::vector<int16_t> s(100, 7);
    EXPECT_EQ(square_wave(s, hz, kRate, 12345), 0u) << hz;
    EXPECT_EQ(s, std::vector<int16_t>(100, 0)) << hz;
  }
}

TEST(ToneTrack, ChangesLandAtTheirTimesWhateverTheBufferSize) {
  // On at 3 ms, off at 23.5 ms, on again after a 10 ms gap, off at 50 ms.
  for (size_t n : {64u, 480u, 512u, 1024u, 4096u}) {
    SCOPED_TRACE(testing::Message() << n << "-sample buffers");
    ToneTrack track;
    track.change(kT0 + 3 * kMs, 196);
    track.change(kT0 + 23 * kMs + kMs / 2, 0);
    track.change(kT0 + 33 * kMs + kMs / 2, 261);
    track.change(kT0 + 50 * kMs, 0);
    std::vector<int16_t> s = render_buffers(track, n, static_cast<int>(48000 / 10 / n + 2));
    Edges e = edges(s);
    EXPECT_EQ(e.starts, (std::vector<size_t>{144, 1608}));
    EXPECT_EQ(e.stops, (std::vector<size_t>{1128, 2400}));
    EXPECT_TRUE(track.silent());
  }
}

TEST(ToneTrack, LateCallbacksKeepTheSpacing) {
  // Callbacks up to 8 ms late, unevenly: the notes keep their lengths.
  ToneTrack track;
  track.change(kT0 + 5 * kMs, 196);
  track.change(kT0 + 205 * kMs, 0);
  track.change(kT0 + 215 * kMs, 196);
  track.change(kT0 + 415 * kMs, 0);
  std::vector<int16_t> s = render_buffers(track, 480, 50, {0, 8 * kMs, 3 * kMs, 7 * kMs, 1 * kMs});
  Edges e = edges(s);
  ASSERT_EQ(e.starts.size(), 2u);
  ASSERT_EQ(e.stops.size(), 2u);
  EXPECT_EQ(e.stops[0] - e.starts[0], 9600u);
  EXPECT_EQ(e.starts[1] - e.stops[0], 480u);
  EXPECT_EQ(e.stops[1] - e.starts[1], 9600u);
}

TEST(ToneTrack, EachNoteStartsHighAfterSilence) {
  ToneTrack track;
  track.change(kT0 + 1 * kMs, 1000);
  track.change(kT0 + 2 * kMs + kMs / 4, 0);  // stops mid-cycle
  track.change(kT0 + 4 * kMs, 1000);
  std::vector<int16_t> s = render_buffers(track, 480, 1);
  for (size_t i : {48u, 192u}) {
    for (size_t k = 0; k < 24; ++k) ASSERT_EQ(s[i + k], kAmplitude) << i + k;
    ASSERT_EQ(s[i + 24], -kAmplitude) << i + 24;
  }
}

TEST(ToneTrack, ChangeOfPitchWithoutSilenceKeepsThePhase) {
  ToneTrack track;
  track.change(kT0, 1000);
  track.change(kT0 + kMs / 2, 500);  // 24 samples in: the wave has just turned low
  std::vector<int16_t> s = render_buffers(track, 480, 1);
  EXPECT_EQ(s[23], kAmplitude);
  EXPECT_EQ(s[24], -kAmplitude);
  // Half a cycle done: 500 Hz goes on with its low half, 48 samples.
  for (size_t i = 24; i < 72; ++i) ASSERT_EQ(s[i], -kAmplitude) << i;
  EXPECT_EQ(s[72], kAmplitude);
}

TEST(ToneTrack, AfterAStallBuffersFollowTheClockAgain) {
  ToneTrack track;
  track.change(kT0 + 2 * kMs, 440);
  std::vector<int16_t> first(480);
  track.render(first, kRate, kT0 + 10 * kMs);
  // Nothing asked for a second; meanwhile the tone stopped and started.
  track.change(kT0 + 500 * kMs, 0);
  track.change(kT0 + 1005 * kMs, 880);
  std::vector<int16_t> later(480);
  track.render(later, kRate, kT0 + 1010 * kMs);  // covers 1000-1010 ms
  Edges e = edges(later);
  EXPECT_EQ(e.starts, std::vector<size_t>{240});
  EXPECT_TRUE(e.stops.empty());
  EXPECT_FALSE(track.silent());
  EXPECT_EQ(track.pending(), 0u);
}

TEST(ToneTrack, ChangesNotYetDueWaitForTheirBuffer) {
  ToneTrack track;
  track.change(kT0 + 25 * kMs, 440);
  std::vector<int16_t> buf(480);
  track.render(buf, kRate, kT0 + 10 * kMs);
  EXPECT_EQ(track.pending(), 1u);
  EXPECT_TRUE(edges(buf).starts.empty());
  track.render(buf, kRate, kT0 + 20 * kMs);
  EXPECT_EQ(track.pending(), 1u);
  track.render(buf, kRate, kT0 + 30 * kMs);
  EXPECT_EQ(track.pending(), 0u);
  EXPECT_EQ(edges(buf).starts, std::vector<size_t>{240});
}

TEST(ToneTrack, AFullTrackDropsTheOldestNotTheNewest) {
  ToneTrack track;
  for (size_t i = 0; i < ToneTrack::kCapacity + 5; ++i) track.change(kT0 + static_cast<int64_t>(i) * kMs, 100 + static_cast<unsigned>(i));
  EXPECT_EQ(track.pending(), ToneTrack::kCapacity);
  track.change(kT0 + 100 * kMs, 0);
  std::vector<int16_t> s = render_buffers(track, 4800, 2);  // 0-200 ms
  EXPECT_TRUE(track.silent());
  // The newest changes are all heard: 168 Hz from 68 ms, silence from 100 ms.
  EXPECT_EQ(edges(s).stops, std::vector<size_t>{4800});
  int flips = 0;
  for (size_t i = 68 * 48 + 1; i < 4800; ++i) flips += (s[i] > 0) != (s[i - 1] > 0);
  EXPECT_GE(flips, 10);  // 5.4 cycles
  EXPECT_LE(flips, 11);
}

}  // namespace
}  // namespace speaker
