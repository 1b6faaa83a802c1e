#pragma once
// Effects as the mix wants them: a WAV file read and converted to the mix's rate and
// sample format. A mono file stays mono, heard alike in both channels: half the memory.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace mogpon {

// An effect ready to mix: 16-bit frames at kSampleRate, one sample each (mono) or two
// (interleaved stereo).
struct EffectSound {
  std::vector<std::int16_t> samples;
  std::size_t channels = 2;
  std::size_t frames() const { return samples.size() / channels; }
};

// Reads a WAV file and converts it to the mix's format; null when it cannot be read or
// holds no sound.
std::shared_ptr<const EffectSound> LoadEffect(const std::filesystem::path& file);

}  // namespace mogpon
