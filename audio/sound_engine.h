#pragma once
// The sound engine: the sound system on SDL and FluidSynth, with the choices a test or a
// tool may make. The game reaches it through the sound module (sound_module.h), loaded
// once its first window is up; tests and tools link it directly.
//
// sound_engine.cpp only wires the rooms together: the music players
// (engine_music_player.h) and their mixer (music_mixer.h), the render worker
// (render_worker.h), the effects (effect_sound.h, effect_voices.h), the limiter
// (limiter.h) and the audio output (audio_output.h, device_opener.h). Each buffer is the
// tune, then the effect, then the limiter, so the sum never clips. A cut effect or tune
// fades out over a few milliseconds rather than clicking. The device rests (paused)
// whenever nothing is heard, and wakes for the next buffer. Only one engine may use a
// device at a time: SDL has one audio subsystem.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/mix_format.h"
#include "audio/sound_module.h"
#include "audio/sound_system.h"

namespace mogpon {

struct SoundEngineOptions {
  // Where effects and tunes are looked for, in order; none: every effect and tune is missing.
  // The caller decides (the program's main, through SoundSources; a test, its own folder).
  std::vector<std::filesystem::path> folders;
  // The soundfont for the tunes; empty: the tunes are silent.
  std::filesystem::path soundFont;
  // Frames per audio buffer; an effect starts within one buffer of its call.
  int bufferFrames = 512;
  // Who drives the mix: an audio device (SDL's driver, as SDL_AUDIODRIVER names it, or
  // the first that opens quietly; with none, a silent clock keeps the tunes' timing), or
  // the caller through Pull(), at its own pace (tests).
  enum class Output { Device, Pull };
  Output output = Output::Device;
  // Sees every mixed buffer (interleaved stereo 16-bit at kSampleRate) on the thread that
  // mixes it, with the mix locked: it must be quick, and a mutex it takes must never be
  // held while calling into the sound system.
  std::function<void(const std::int16_t* samples, std::size_t frames)> observeMix;
  // How long the device may take to open before the silent clock takes its place (a sound
  // server that never answers, say).
  std::chrono::milliseconds deviceDeadline{3000};

  // Seams for tests that make the edges fail. Starts each of the system's threads (a
  // plain std::thread when empty); it may throw, as std::thread does when it cannot start.
  using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
  ThreadStarter startThread;
  // Runs on a worker thread before each piece of work (loading an effect, rendering a
  // part of a tune); it may throw, as that work may.
  std::function<void()> beforeWork;
};

class SoundEngine : public SoundSystem {
 public:
  // The output in use: the SDL driver's name, "clock" with no device, or "pull".
  virtual std::string OutputName() const = 0;
  // Frames the renderer has made so far, those it made again to catch up after a "prev" or
  // a fanfare included: a tune played straight through costs its length once.
  virtual std::size_t FramesRendered() const = 0;
  // Output::Pull only: mixes this many frames now, a buffer at a time, on the calling
  // thread. Before each buffer it waits for what was asked before it: an effect being
  // loaded, a tune being rendered. Done is posted from here, after the buffer it comes in.
  virtual void Pull(std::size_t frames) = 0;
};

// The game's options: on a device, with the folders and soundfont the program chose.
SoundEngineOptions GameSoundEngineOptions(const SoundSources& sources);

// Returns at once: the device opens on a thread of the system's own, and the soundfont is
// read when a tune is first opened (and let go of again while no tune needs rendering).
// Null when the engine cannot start (a thread that cannot start, say): the game is silent.
std::unique_ptr<SoundEngine> CreateSoundEngine(UiPoster post, SoundEngineOptions options = {});

}  // namespace mogpon
