#pragma once
// Effects as the mix wants them: a WAV file converted to the mix's rate and format (mono
// stays mono: half the memory). Limits no effect of the game comes near are checked before
// anything is allocated: the file's size, its every chunk, and its converted length (in 64
// bits: a file at 1 Hz asking for gigabytes is refused rather than overflowing SDL).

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

}  // namespace mogpon
