#pragma once
// The sound system on SDL2_mixer, with the choices a test or a tool may make.
//
// Effects play on a mixer channel of their own; tunes are rendered to PCM on a worker
// thread (see tune_renderer.h) and mixed by MusicMixer through SDL_mixer's music hook,
// so a tune ends exactly at its last note. Only one such system may exist at a time: SDL
// has one mixer.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "audio/sound_system.h"

namespace mogpon {

// The device is opened at this rate, 16-bit stereo; SDL converts for the hardware.
inline constexpr int kSampleRate = 44100;

struct SdlSoundOptions {
  // Where effects and tunes are looked for, in order; empty means AssetFolders().
  std::vector<std::filesystem::path> folders;
  // The soundfont for the tunes; empty means FindSoundFont().
  std::filesystem::path soundFont;
  // Frames per audio buffer; an effect starts within one buffer of its call.
  int bufferFrames = 512;
  // Sees every mixed buffer (interleaved stereo 16-bit at kSampleRate) on the audio thread
  // with SDL's audio lock held: it must be quick, and a mutex it takes must never be held
  // while calling into the sound system.
  std::function<void(const std::int16_t* samples, std::size_t frames)> observeMix;
};

std::unique_ptr<SoundSystem> CreateSdlSoundSystem(UiPoster post, SdlSoundOptions options);

}  // namespace mogpon
