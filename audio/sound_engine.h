#pragma once
// The sound engine: the sound system on SDL and FluidSynth, with the choices a test or a
// tool may make. The game reaches it through the sound module (sound_module.h), loaded
// once its first window is up; tests and tools link it directly.
//
// sound_engine.cpp wires the rooms together. The user-interface thread turns effects and
// music commands into orders (sound_order.h); the thread that mixes takes them at the
// start of each buffer and mixes the tunes (music_mix.h, on the one synth of tune_synth.h)
// and the effect (effect_voice.h) under the limiter (limiter.h), so the sum never clips.
// Completions are posted to the user-interface thread once their buffer is mixed. The
// output (device_output.h) rests while nothing sounds and wakes for the next order.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sound_module.h"
#include "audio/sound_system.h"
#include "audio/tune_synth.h"

namespace mogpon {

struct SoundEngineOptions {
  // Where effects and tunes are looked for, in order; none: every effect and tune is missing.
  // The caller decides (the program's main, through SoundSources; a test, its own folder).
  std::vector<std::filesystem::path> folders;
  // The soundfont for the tunes; empty, missing or not a soundfont: the tunes are silent.
  std::filesystem::path soundFont;
  // Frames per audio buffer; an effect starts within one buffer of its call.
  int bufferFrames = 512;
  // Who drives the mix: the audio device (SDL's driver, as SDL_AUDIODRIVER names it, or
  // the first that opens quietly; the silent clock keeps time until it opens, or for good
  // when none does), or the caller through Pull(), at its own pace (tests).
  enum class Output { Device, Pull };
  Output output = Output::Device;
  // Sees every mixed buffer (interleaved stereo 16-bit at kSampleRate) on the thread that
  // mixes it: it must be quick, and must not call into the sound system.
  std::function<void(const std::int16_t* samples, std::size_t frames)> observeMix;
  // Starts the clock's thread and the device's opener (a plain std::thread when empty): a
  // seam for tests that make starting a thread fail.
  ThreadStarter startThread;
};

class SoundEngine : public SoundSystem {
 public:
  // What mixes now: the SDL driver's name, "clock" while no device is open, "none" with
  // neither, or "pull".
  virtual std::string OutputName() const = 0;
  // Waits until the device has opened or failed to (at once with nothing to open), then
  // says what mixes.
  virtual std::string AwaitDevice() = 0;
  // Output::Pull only: mixes this many frames now, a buffer at a time, on the calling
  // thread. Completions are posted after the buffer they come in.
  virtual void Pull(std::size_t frames) = 0;
};

// The game's options: on a device, with the folders and soundfont the program chose.
SoundEngineOptions GameSoundEngineOptions(const SoundSources& sources);

// The tunes' synthesiser with the options' soundfont loaded: the slow part of an engine
// (tens of milliseconds), for a thread that may wait. Null when the soundfont does not load.
std::unique_ptr<TuneSynth> LoadTuneSynth(const SoundEngineOptions& options);

// The engine on that synth (null: the tunes are silent), its output started; quick. The
// device opens on a thread of its own. The engine's threads take the calling thread's
// priority. Never null: with no output everything is silent.
std::unique_ptr<SoundEngine> CreateSoundEngine(UiPoster post, SoundEngineOptions options,
                                               std::unique_ptr<TuneSynth> synth);
// Both at once.
std::unique_ptr<SoundEngine> CreateSoundEngine(UiPoster post, SoundEngineOptions options = {});

}  // namespace mogpon
