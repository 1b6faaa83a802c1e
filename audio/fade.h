#pragma once
// The one fade-out every cut sound takes (an effect a newer one cuts, a tune that stops
// being heard): a straight line from full gain down to none, over a few milliseconds,
// so nothing stops dead with a click.

#include <cstddef>
#include <cstdint>

namespace mogpon {

// Frames of a fade-out (5.8 ms at 44.1 kHz).
inline constexpr std::size_t kFadeFrames = 256;

// The gain of frame i of a fade of `length` frames.
inline float FadeGain(std::size_t length, std::size_t i) {
  return static_cast<float>(length - 1 - i) / static_cast<float>(length);
}

// Adds frames [mixed, mixed + frames) of a fade of `length` frames over `from` to `to`:
// frame i of the fade at gain (length - 1 - i) / length. `to` is interleaved stereo;
// `from` stereo too, or mono (channels 1), heard alike in both channels.
template <typename Sample>
void AddFading(const Sample* from, std::size_t channels, std::size_t frames, std::size_t length, std::size_t mixed,
               std::int32_t* to) {
  const auto total = static_cast<std::int32_t>(length);
  const std::size_t right = channels - 1;
  for (std::size_t i = 0; i < frames; ++i) {
    const auto gain = total - 1 - static_cast<std::int32_t>(mixed + i);
    to[i * 2] += static_cast<std::int32_t>(from[i * channels]) * gain / total;
    to[i * 2 + 1] += static_cast<std::int32_t>(from[i * channels + right]) * gain / total;
  }
}

}  // namespace mogpon
