#pragma once
// The format everything is mixed in: interleaved stereo 16-bit frames at kSampleRate.

namespace mogpon {

// The device is opened at this rate, 16-bit stereo; SDL converts for the hardware.
inline constexpr int kSampleRate = 44100;

}  // namespace mogpon
