#pragma once
// Effects as the mix wants them: a WAV file converted to the mix's rate and format (mono
// stays mono: half the memory), and the voice that plays them. Limits no effect of the game comes near are checked before
// anything is allocated: the file's size, its every chunk, and its converted length (in 64
// bits: a file at 1 Hz asking for gigabytes is refused rather than overflowing SDL).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace mogpon {

inline constexpr std::uintmax_t kMostEffectBytes = 8 << 20;
inline constexpr int kLongestEffectSeconds = 30;

// 16-bit frames at kSampleRate, mono or interleaved stereo.
struct EffectSound {
  std::vector<std::int16_t> samples;
  std::size_t channels = 2;
  std::size_t frames() const { return samples.size() / channels; }
};

// Null when the file cannot be read, holds no sound or goes past the limits.
std::shared_ptr<const EffectSound> LoadEffect(const std::filesystem::path& file);

// What plays in place of an effect that cannot be read: a two-tone chime of about a quarter
// of a second (the desktop has no standard alert sound), interleaved stereo at sampleRate.
std::vector<std::int16_t> AlertSound(int sampleRate);

// The effect being heard, and the ones it cut fading out under it. Only the thread that
// mixes uses it; the sounds belong to the engine, which keeps them for its life.
//
// Every cut sound (an effect a newer one cuts, a tune that stops being heard) takes the
// same fade-out: a straight line from full gain down to none over a few milliseconds, so
// nothing stops dead with a click.

// Frames of a fade-out (5.8 ms at 44.1 kHz).
inline constexpr std::size_t kFadeFrames = 256;

// The gain of frame i of a fade of `length` frames; an effect fades the same in integers.
inline float FadeGain(std::size_t length, std::size_t i) {
  return static_cast<float>(length - 1 - i) / static_cast<float>(length);
}

class EffectVoice {
 public:
  // Starts sound, cutting the one that plays.
  void Start(std::shared_ptr<const EffectSound> sound);
  // Cuts whatever plays: the sound system is closing.
  void FadeAll();
  // Adds the effect and the fading ones to out (interleaved stereo).
  void MixInto(std::int32_t* out, std::size_t frames);
  bool Idle() const;

 private:
  struct Playing {
    std::shared_ptr<const EffectSound> sound;
    std::size_t position = 0;
    std::size_t fadeLength = 0;  // fading out over this many frames, when not 0
    std::size_t faded = 0;
  };

  static void Mix(Playing& voice, std::int32_t* out, std::size_t frames);

  // The effect heard first, then the ones it cut, fading out; one that finds no room is dropped.
  std::array<Playing, 5> voices_;
};

}  // namespace mogpon
