#include "sound/speaker.h"

#include <algorithm>

namespace speaker {

namespace {
constexpr int64_t kNsPerSecond = 1'000'000'000;
}

uint32_t square_wave(std::span<int16_t> out, unsigned hz, unsigned rate, uint32_t phase) {
  if (hz == 0 || 2ull * hz >= rate) {
    std::fill(out.begin(), out.end(), int16_t{0});
    return 0;
  }
  for (int16_t& sample : out) {
    sample = 2ull * phase < rate ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    phase += hz;
    if (phase >= rate) phase -= rate;
  }
  return phase;
}

void ToneTrack::change(int64_t at_ns, unsigned hz) {
  if (count_ == kCapacity) {
    // The device has stopped asking for sound: the oldest change counts as
    // played rather than the newest being lost.
    hz_ = changes_[head_].hz;
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
  changes_[(head_ + count_) % kCapacity] = {at_ns, hz};
  ++count_;
}

void ToneTrack::play(std::span<int16_t> out, unsigned rate) { phase_ = square_wave(out, hz_, rate, phase_); }

void ToneTrack::render(std::span<int16_t> out, unsigned rate, int64_t now_ns) {
  if (out.empty() || rate == 0) return;
  const int64_t span_ns = static_cast<int64_t>(out.size()) * kNsPerSecond / rate;
  const int64_t due = now_ns - span_ns;
  int64_t start = origin_ns_ + static_cast<int64_t>(samples_ / rate) * kNsPerSecond +
                  static_cast<int64_t>(samples_ % rate) * kNsPerSecond / rate;
  if (!started_ || start < due - kSlackNs || start > due + kSlackNs) {
    started_ = true;
    origin_ns_ = due;
    samples_ = 0;
    start = due;
  }
  size_t pos = 0;
  while (count_ > 0) {
    const Change& next = changes_[head_];
    const int64_t offset_ns = next.at_ns - start;
    if (offset_ns >= span_ns) break;  // in a later buffer
    size_t at = offset_ns <= 0 ? 0 : static_cast<size_t>(offset_ns * rate / kNsPerSecond);
    at = std::max(at, pos);
    play(out.subspan(pos, at - pos), rate);
    pos = at;
    hz_ = next.hz;
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
  play(out.subspan(pos), rate);
  samples_ += out.size();
}

}  // namespace speaker

#if defined(VELLUMIX_HAVE_SDL2)

#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "sound/sdl_library.h"

namespace speaker {
namespace {

constexpr unsigned kRate = 48000;
constexpr Uint16 kBufferSamples = 480;  // 10 ms

struct Sdl {
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_Quit) Quit = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_LockAudioDevice) LockAudioDevice = nullptr;
  decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
};

enum class State { Closed, Open, Failed };

// Shared with the audio thread, under the device's lock.
struct Sound {
  ToneTrack track;
  unsigned rate = kRate;
};

// All of it belongs to the main flow, except while `closer` runs: then it
// is the closer's, and the main flow joins it before it touches any.
Sdl sdl;
bool loaded = false;
State state = State::Closed;
SDL_AudioDeviceID device = 0;
int64_t buffer_ns = 0;
unsigned wanted_hz = 0;
bool exit_hook = false;
Sound sound;
// Closing takes a while (SDL lets the device drain, ALSA's device watcher
// is only looked at every 100 ms), so it is done beside the main flow.
std::thread closer;

int64_t now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

using sdl_library::resolve;

bool load() {
  if (loaded) return true;
  void* lib = sdl_library::handle();
  if (!lib) return false;
  bool ok = resolve(lib, "SDL_SetHint", sdl.SetHint) &&
            resolve(lib, "SDL_LogSetOutputFunction", sdl.LogSetOutputFunction) &&
            resolve(lib, "SDL_InitSubSystem", sdl.InitSubSystem) &&
            resolve(lib, "SDL_QuitSubSystem", sdl.QuitSubSystem) && resolve(lib, "SDL_Quit", sdl.Quit) &&
            resolve(lib, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
            resolve(lib, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
            resolve(lib, "SDL_LockAudioDevice", sdl.LockAudioDevice) &&
            resolve(lib, "SDL_UnlockAudioDevice", sdl.UnlockAudioDevice) &&
            resolve(lib, "SDL_CloseAudioDevice", sdl.CloseAudioDevice);
  if (!ok) return false;
  loaded = true;
  return true;
}

// The terminal is ours while the program runs: nothing the sound library
// has to say may reach it.
void say_nothing(void*, int, SDL_LogPriority, const char*) {}

// ALSA prints its own complaints (no card, underruns) on standard error,
// past SDL's log. Its handler is set if the library is loaded by now.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return;
  int (*set_handler)(AlsaErrorHandler) = nullptr;
  if (resolve(lib, "snd_lib_error_set_handler", set_handler)) set_handler(alsa_says_nothing);
  dlclose(lib);
}

void SDLCALL fill(void* userdata, Uint8* stream, int len) {
  Sound& s = *static_cast<Sound*>(userdata);
  std::span<int16_t> out(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t));
  s.track.render(out, s.rate, now_ns());
}

// The threads started here and by the sound library take no signals:
// every signal reaches the main flow, whose wait it wakes.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, fault);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

bool played_out(SDL_AudioDeviceID dev) {
  sdl.LockAudioDevice(dev);
  bool done = sound.track.silent();
  sdl.UnlockAudioDevice(dev);
  return done;
}

// Closes the device once the last tone has been played out (it is played
// a buffer or so after it was asked for: closing sooner would cut it
// short), then the audio subsystem, so that no thread of it is left.
void close_now(SDL_AudioDeviceID dev, bool drain) {
  if (dev) {
    const int64_t give_up = now_ns() + 2 * buffer_ns + ToneTrack::kSlackNs;
    while (drain && !played_out(dev) && now_ns() < give_up) {
      timespec nap{0, 1'000'000};
      nanosleep(&nap, nullptr);
    }
    sdl.CloseAudioDevice(dev);
  }
  sdl.QuitSubSystem(SDL_INIT_AUDIO);
}

void close_later(SDL_AudioDeviceID dev) {
  SignalsHeld held;
  try {
    closer = std::thread(close_now, dev, true);
  } catch (const std::system_error&) {
    close_now(dev, true);
  }
}

void finish_closing() {
  if (closer.joinable()) closer.join();
}

void at_exit() {
  finish_closing();
  if (state == State::Open) close_now(device, false);
  if (loaded) sdl.Quit();
  state = State::Failed;
}

bool open_device() {
  if (state == State::Open) return true;
  if (state == State::Failed) return false;
  finish_closing();
  // Any failure is for the rest of the run: no second try at every tone.
  state = State::Failed;
  if (!load()) return false;
  if (!exit_hook) {
    exit_hook = true;
    std::atexit(at_exit);
  }
  SDL_AudioSpec got{};
  {
    SignalsHeld held;
    // Break, hang-up and suspend are the program's own.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "VELLUMIX");
    sdl.LogSetOutputFunction(say_nothing, nullptr);
    quiet_alsa();
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    quiet_alsa();
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = fill;
    want.userdata = &sound;
    // Not SDL_AUDIO_ALLOW_SAMPLES_CHANGE: SDL 2.26 frees a bad pointer
    // closing its dummy device opened so.
    device = sdl.OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  }
  if (device == 0) {
    close_later(0);
    return false;
  }
  sdl.LockAudioDevice(device);
  sound.track.reset();
  sound.rate = static_cast<unsigned>(got.freq);
  sdl.UnlockAudioDevice(device);
  buffer_ns = static_cast<int64_t>(got.samples) * kNsPerSecond / got.freq;
  sdl.PauseAudioDevice(device, 0);
  state = State::Open;
  return true;
}

void change(unsigned hz) {
  int64_t at = now_ns();
  sdl.LockAudioDevice(device);
  sound.track.change(at, hz);
  sdl.UnlockAudioDevice(device);
}

}  // namespace

void tone_on(unsigned hz) {
  wanted_hz = hz;
  if (hz == 0) {
    tone_off();
    return;
  }
  if (open_device()) change(hz);
}

void tone_off() {
  wanted_hz = 0;
  if (state == State::Open) change(0);
}

void settle() {
  if (state != State::Open || wanted_hz != 0) return;
  state = State::Closed;
  SDL_AudioDeviceID dev = device;
  device = 0;
  close_later(dev);
}

}  // namespace speaker

#else

namespace speaker {

// Built without the sound library: the speaker is disconnected.
void tone_on(unsigned) {}
void tone_off() {}
void settle() {}

}  // namespace speaker

#endif
