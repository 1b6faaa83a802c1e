#pragma once
// The sound engine: the sound system on SDL and FluidSynth, with the choices a test or a
// tool may make.
//
// One mutex guards what the user-interface thread and the mix share: the orders given
// since the last buffer, whether sound is on, and the device's state. It is never held
// while anything mixes: the mix takes the orders at the start of each buffer and mixes
// the tunes (music_mix.h) and the effect (effect_sound.h) under the limiter on its own.
// Completions are posted to the user-interface thread once their buffer is mixed.
//
// The soundfont, the effects and the tunes are read on a thread of their own; orders
// given until then wait, in order (of effects, only the newest). The device opens, on a
// thread of its own, when a sound is due and closes once nothing sounds or the sound is
// off; while it is closed that thread keeps the tunes' time by the clock, rendering
// nothing, so that a Done comes when the tune would have ended. Neither thread is ever
// waited for: a sound server that never answers or a render that never returns does not
// hold up the program's end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_system.h"

namespace mogpon {

// Everything is mixed as interleaved stereo 16-bit frames at this rate; SDL converts for
// the hardware.
inline constexpr int kSampleRate = 44100;

struct SoundEngineOptions {
  // Where effects and tunes are looked for, in order; none: every effect and tune is missing.
  std::vector<std::filesystem::path> folders;
  // The soundfont for the tunes; empty, missing or not a soundfont: the tunes are silent.
  std::filesystem::path soundFont;
  // A shorter tune is one that failed (tune_file.h); tests of short tunes lower it.
  double shortestTuneSeconds = 1.0;
  // Frames per audio buffer; an effect starts within one buffer of its call.
  int bufferFrames = 512;
  // Who drives the mix: the audio device, or the caller through Pull(), at its own pace
  // (tests; everything is then prepared before CreateSoundEngine returns).
  enum class Output { Device, Pull };
  Output output = Output::Device;
  // Sees every mixed buffer (interleaved stereo 16-bit at kSampleRate) on the thread that
  // mixes it: it must be quick, and must not call into the sound system.
  std::function<void(const std::int16_t* samples, std::size_t frames)> observeMix;
  // Output::Device: given the job that starts the reading of the soundfont, the effects and
  // the tunes; it runs the job later, on any thread, and orders given until then wait.
  // Empty: the reading starts at once.
  std::function<void(std::function<void()>)> startReading;
};

class SoundEngine : public SoundSystem {
 public:
  // What mixes now: the SDL driver's name, "none" while no device is open, or "pull".
  virtual std::string OutputName() const = 0;
  // Waits until everything is prepared and, if a sound is due, the device has opened or
  // failed to; then says what mixes.
  virtual std::string AwaitDevice() = 0;
  // Output::Pull only: mixes this many frames now, a buffer at a time, on the calling
  // thread. Completions are posted after the buffer they come in.
  virtual void Pull(std::size_t frames) = 0;
};

// Returns at once; never null: with no device or no soundfont, what cannot sound is silent.
std::unique_ptr<SoundEngine> CreateSoundEngine(UiPoster post, SoundEngineOptions options = {});

}  // namespace mogpon
