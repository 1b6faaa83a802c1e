#include "audio/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/sound_engine.h"

namespace mogpon {

namespace {

constexpr float kReleaseRate = 1.0f / (0.05f * kSampleRate);

}  // namespace

void Limiter::Process(const std::int32_t* in, std::int16_t* out, std::size_t frames) {
  // With the gain at rest and nothing over the ceiling, the buffer passes as it is.
  const auto over = [](std::int32_t sample) { return std::abs(sample) > kCeiling; };
  if (gain_ >= 1.0f && std::none_of(in, in + frames * 2, over)) {
    std::copy_n(in, frames * 2, out);
    return;
  }
  if (need_.size() < frames) need_.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::int32_t peak = std::max(std::abs(in[i * 2]), std::abs(in[i * 2 + 1]));
    need_[i] = peak > kCeiling ? static_cast<float>(kCeiling) / static_cast<float>(peak) : 1.0f;
  }
  // Looking ahead within the buffer: the gain may only fall so fast.
  for (std::size_t i = frames; i-- > 1;) need_[i - 1] = std::min(need_[i - 1], need_[i] + kAttackStep);
  for (std::size_t i = 0; i < frames; ++i) {
    gain_ = std::min(need_[i], gain_ + (1.0f - gain_) * kReleaseRate);
    if (gain_ > 0.9999f && need_[i] >= 1.0f) gain_ = 1.0f;
    for (std::size_t c = 0; c < 2; ++c) {
      const float value = static_cast<float>(in[i * 2 + c]) * gain_;
      out[i * 2 + c] = static_cast<std::int16_t>(std::clamp(std::lround(value), long{-kCeiling}, long{kCeiling}));
    }
  }
}

}  // namespace mogpon
