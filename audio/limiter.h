#pragma once
// Keeps the sum of tune and effect under full scale. Where the sum would go over the
// ceiling, the gain falls to just what fits, starting a little ahead of the peak within
// the buffer, and comes back over a twentieth of a second. Below the ceiling with the gain
// at rest, every sample passes unchanged.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mogpon {

class Limiter {
 public:
  static constexpr std::int32_t kCeiling = 29204;  // -1 dBFS

  // Room for buffers of up to this many frames, so the audio thread never allocates.
  explicit Limiter(std::size_t frames) : need_(frames) {}

  // in: interleaved stereo sums, which may go past 16 bits; out: what the device plays.
  void Process(const std::int32_t* in, std::int16_t* out, std::size_t frames);

 private:
  static constexpr float kAttackStep = 1.0f / 64;  // from full gain to none in 64 frames at most

  float gain_ = 1.0f;
  std::vector<float> need_;
};

}  // namespace mogpon
