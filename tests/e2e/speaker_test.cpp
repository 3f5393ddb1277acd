// The speaker as the sound card hears it: the editor in a terminal with
// SDL's disk driver, which writes every sample the device is given to a
// file, read back and measured here.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_editor.h"
#include "tests/support/proc_status.h"

namespace e2e {
namespace {

// As the speaker opens the device: signed 16-bit, mono, 48000 a second.
constexpr unsigned kRate = 48000;

// A stretch of sound between silences.
struct Segment {
  double start_ms = 0, length_ms = 0, hz = 0;
};

// The sounding stretches: runs of non-zero samples, split where at least
// min_gap samples in a row are zero. The frequency comes from the sign
// changes: the whole cycles between the first and the last one.
std::vector<Segment> sounding_segments(const std::vector<int16_t>& s, unsigned rate, size_t min_gap) {
  std::vector<Segment> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == 0) ++i;
    if (i == s.size()) break;
    size_t begin = i, end = i, zeros = 0;
    for (; i < s.size(); ++i) {
      if (s[i] != 0) {
        end = i + 1;
        zeros = 0;
      } else if (++zeros >= min_gap) {
        break;
      }
    }
    size_t first = 0, last = 0, flips = 0;
    int prev = 0;
    for (size_t k = begin; k < end; ++k) {
      int sign = s[k] > 0 ? 1 : s[k] < 0 ? -1 : 0;
      if (sign == 0) continue;
      if (prev != 0 && sign != prev) {
        if (flips++ == 0) first = k;
        last = k;
      }
      prev = sign;
    }
    Segment seg;
    seg.start_ms = 1000.0 * static_cast<double>(begin) / rate;
    seg.length_ms = 1000.0 * static_cast<double>(end - begin) / rate;
    if (flips >= 3) seg.hz = (static_cast<double>(flips - 1) / 2) / (static_cast<double>(last - first) / rate);
    out.push_back(seg);
    i = end;
  }
  return out;
}

std::string describe(const std::vector<Segment>& segs) {
  std::ostringstream os;
  os.setf(std::ios::fixed);
  os.precision(1);
  for (const Segment& s : segs) os << "[at " << s.start_ms << " ms: " << s.length_ms << " ms, " << s.hz << " Hz] ";
  return os.str();
}

std::vector<int16_t> read_samples(const std::filesystem::path& path) {
  std::string bytes = read_file(path);
  std::vector<int16_t> s(bytes.size() / 2);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  return s;
}

// Built here from the sign of a sine, not with the speaker's own wave.
void append_tone(std::vector<int16_t>& s, double hz, double ms, int16_t amplitude = 3000) {
  size_t n = static_cast<size_t>(ms * kRate / 1000);
  for (size_t k = 0; k < n; ++k)
    s.push_back(std::sin(2 * M_PI * hz * static_cast<double>(k) / kRate) >= 0 ? amplitude
                                                                               : static_cast<int16_t>(-amplitude));
}
void append_silence(std::vector<int16_t>& s, double ms) {
  s.insert(s.end(), static_cast<size_t>(ms * kRate / 1000), int16_t{0});
}

TEST(SpeakerAnalysis, FindsEachNoteWithItsLengthAndPitch) {
  std::vector<int16_t> s;
  append_silence(s, 12);
  append_tone(s, 196, 200);
  append_silence(s, 10);
  append_tone(s, 196, 200);
  append_silence(s, 3);  // a gap cut short still parts two notes
  append_tone(s, 261.63, 700);
  append_silence(s, 40);
  std::vector<Segment> segs = sounding_segments(s, kRate, 48);
  ASSERT_EQ(segs.size(), 3u) << describe(segs);
  const double lengths[] = {200, 200, 700}, pitches[] = {196, 196, 261.63}, starts[] = {12, 222, 425};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(segs[i].start_ms, starts[i], 0.05) << i;
    EXPECT_NEAR(segs[i].length_ms, lengths[i], 0.05) << i;
    EXPECT_NEAR(segs[i].hz, pitches[i], 0.2) << i;
  }
}

TEST(SpeakerAnalysis, AShortDropoutIsNoGapAndSilenceIsNoNote) {
  std::vector<int16_t> s;
  append_tone(s, 440, 100);
  s.insert(s.end(), 10, int16_t{0});  // fewer zeros than a gap
  append_tone(s, 440, 100);
  std::vector<Segment> segs = sounding_segments(s, kRate, 48);
  ASSERT_EQ(segs.size(), 1u) << describe(segs);
  EXPECT_NEAR(segs[0].length_ms, 200.2, 0.05);
  std::vector<int16_t> quiet(48000, 0);
  EXPECT_TRUE(sounding_segments(quiet, kRate, 48).empty());
}

// ---- the editor -------------------------------------------------------------

constexpr std::string_view kQuitQuestion = "Do you want to quit?";

int threads_of(pid_t pid) { return static_cast<int>(support::status_field(pid, "Threads")); }

bool holds_open(pid_t pid, const std::filesystem::path& file) {
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::filesystem::path target = std::filesystem::read_symlink(fd.path(), ec);
    if (!ec && target == file) return true;
  }
  return false;
}

uintmax_t size_of(const std::filesystem::path& file) {
  std::error_code ec;
  uintmax_t n = std::filesystem::file_size(file, ec);
  return ec ? 0 : n;
}

// Takes output while checking something the screen does not show.
bool poll_until(PtyTerminal& t, const std::function<bool()>& pred, Millis timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= deadline || !t.running()) return pred();
    t.take_output_for(10ms);
  }
  return true;
}

// Closes the banner (the key waits while the tune plays), answers the quit
// question, and returns the status.
ExitStatus quit(PtyTerminal& t) {
  t.send("x");
  if (!t.wait_until([&] { return !t.find_text(kBannerLine); })) ADD_FAILURE() << "banner stays\n" << t.screen_text();
  t.send(key::Esc);
  if (!t.wait_for_text(kQuitQuestion)) ADD_FAILURE() << "no quit question\n" << t.screen_text();
  t.send("y");
  return t.wait_exit();
}

TEST(Speaker, PlaysTheStartUpTuneThroughTheSoundDevice) {
#if !defined(VELLUMIX_HAVE_SDL2)
  GTEST_SKIP() << "built without SDL2: the speaker is silent";
#endif
  TempDir dir;
  std::filesystem::path out = dir / "out.raw";
  StartOptions o = editor({}, dir.path());
  o.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", out.string()}};
  PtyTerminal t;
  t.start(o);
  ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
  // Row 10 from column 25, counted from 1.
  EXPECT_EQ(t.find_text(kBannerLine), (std::pair<int, int>{24, 9})) << t.screen_text();

  // The tune is 1330 ms; the file is written as the device plays.
  const uintmax_t tune_bytes = 1330 * kRate / 1000 * 2;
  EXPECT_TRUE(poll_until(t, [&] { return size_of(out) >= tune_bytes; }, 15000ms))
      << size_of(out) << " bytes of " << tune_bytes;
  // With the tune over and the editor waiting for a key, the device is
  // closed and its thread gone.
  EXPECT_TRUE(poll_until(t, [&] { return !holds_open(t.pid(), out) && threads_of(t.pid()) == 1; }, 3000ms))
      << "threads " << threads_of(t.pid()) << ", device file open " << holds_open(t.pid(), out);

  EXPECT_EQ(quit(t), ExitStatus::exited(0)) << t.screen_text();
  EXPECT_EQ(t.stderr_output(), "");

  std::vector<Segment> segs = sounding_segments(read_samples(out), kRate, kRate / 1000);
  std::cout << "measured: " << describe(segs) << "\n";
  ASSERT_EQ(segs.size(), 4u) << describe(segs);
  const double lengths[] = {200, 200, 200, 700}, pitches[] = {196, 196, 196, 261};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "note " << i + 1 << ": " << describe(segs));
    // A busy machine may wake late from a pause and lengthen a note; a note
    // cut short is the speaker's fault (closed before the end was played).
    EXPECT_GE(segs[i].length_ms, lengths[i] - 10);
    EXPECT_LE(segs[i].length_ms, lengths[i] + 25);
    EXPECT_NEAR(segs[i].hz, pitches[i], 3);
    if (i > 0) {
      // The 10 ms pause between notes is heard, not swallowed or stretched.
      double gap = segs[i].start_ms - (segs[i - 1].start_ms + segs[i - 1].length_ms);
      EXPECT_GE(gap, 5);
      EXPECT_LE(gap, 30);
    }
  }
}

TEST(Speaker, WithoutASoundDeviceTheEditorGoesOnSilently) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
  } cases[] = {
      {"no such driver", {{"SDL_AUDIODRIVER", "vellumix-none"}}},
      // ALSA fails to open and has its own say about it, which must not show.
      {"no sound card", {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CARD", "vellumix-none"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    StartOptions o = editor({}, dir.path());
    o.env = c.env;
    PtyTerminal t;
    t.start(o);
    ASSERT_TRUE(wait_for_banner(t)) << t.screen_text();
    // A key typed at once is read after the tune, which takes its time in
    // silence, with no wait for a device on top.
    auto shown = std::chrono::steady_clock::now();
    t.send("x");
    ASSERT_TRUE(t.wait_until([&] { return !t.find_text(kBannerLine); })) << t.screen_text();
    auto ms = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - shown).count();
    EXPECT_GE(ms, 1300);
    EXPECT_LT(ms, 2500);
    // Nothing of the sound library is left running.
    EXPECT_EQ(threads_of(t.pid()), 1);
    t.send(key::Esc);
    ASSERT_TRUE(t.wait_for_text(kQuitQuestion)) << t.screen_text();
    t.send("y");
    EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0)) << t.screen_text();
    EXPECT_EQ(t.stderr_output(), "");
    EXPECT_EQ(find_stray_control(t.raw_output()), std::nullopt);
  }
}

}  // namespace
}  // namespace e2e
