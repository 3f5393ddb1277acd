// The PC speaker on this platform, for every host: a square wave at the
// tone's frequency through the sound card (SDL2 audio). The sound library
// is loaded and the device opened at the first tone, never before; where no
// device opens the speaker is silent for the rest of the run and the
// program goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace speaker {

void tone_on(unsigned hz);
void tone_off();
// The host is about to wait for input with no deadline of the program's.
// With the speaker off, the sound device is closed (after the last tone has
// been played out), so no audio thread runs while the editor is idle; the
// next tone opens it again. At exit the device is closed as well.
void settle();

// ---- the sound itself, apart from any device --------------------------------

inline constexpr int16_t kAmplitude = 5000;  // of 32767: a modest beep

// Fills out with a square wave of hz at rate samples a second, starting
// phase / rate of a cycle in (0 <= phase < rate; counted in whole numbers so
// that every half cycle has exactly the samples it should); returns the phase
// after the last sample. hz 0, or too high for the rate to carry
// (hz >= rate / 2), gives silence and phase 0.
uint32_t square_wave(std::span<int16_t> out, unsigned hz, unsigned rate, uint32_t phase);

// The tone changes as the program makes them, each at its time on the
// monotonic clock, played into the device's buffers with the same spacing:
// a 10 ms gap between two notes stays a 10 ms gap whatever the buffer size
// and however the callbacks fall. A buffer covers the stretch of time that
// ends when it is asked for; following buffers go on from there, and start
// over from the time they are asked for when they drift more than kSlackNs
// from it. Not thread-safe: the caller holds the device's lock.
class ToneTrack {
 public:
  static constexpr size_t kCapacity = 64;
  static constexpr int64_t kSlackNs = 50'000'000;

  // The speaker at hz (0: off) from at_ns on.
  void change(int64_t at_ns, unsigned hz);
  // The next buffer, asked for at now_ns.
  void render(std::span<int16_t> out, unsigned rate, int64_t now_ns);
  // Every change has been played and the speaker is off.
  bool silent() const { return count_ == 0 && hz_ == 0; }
  // Changes not yet played.
  size_t pending() const { return count_; }
  // A new device: nothing played, nothing pending.
  void reset() { *this = ToneTrack(); }

 private:
  struct Change {
    int64_t at_ns;
    unsigned hz;
  };
  void play(std::span<int16_t> out, unsigned rate);

  Change changes_[kCapacity] = {};
  size_t head_ = 0, count_ = 0;
  unsigned hz_ = 0;  // sounding at the end of the last buffer
  uint32_t phase_ = 0;
  bool started_ = false;
  int64_t origin_ns_ = 0;  // the time of the first sample since the last start-over
  uint64_t samples_ = 0;   // samples played since then
};

}  // namespace speaker
