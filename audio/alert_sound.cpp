/*
 * Adds up two decaying sine tones frame by frame and writes the sum alike to both channels.
 */
#include "audio/alert_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mogpon {

std::vector<std::int16_t> AlertSound(int sampleRate) {
  // Two bell-like tones, high then low, each with a quick attack and an exponential decay.
  struct Tone {
    double start, length, frequency;
  };
  constexpr Tone kTones[] = {{0.0, 0.11, 1318.5}, {0.09, 0.17, 987.8}};
  constexpr double kLength = 0.26;
  constexpr double kAmplitude = 0.3 * 32767;
  constexpr double kAttack = 0.004;

  // sampleRate must be positive. The length is where the second tone ends: 0.09 + 0.17 s.
  const auto frames = static_cast<std::size_t>(kLength * sampleRate);
  std::vector<std::int16_t> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    double value = 0;
    for (const Tone& tone : kTones) {
      const double local = t - tone.start;
      if (local < 0 || local >= tone.length) continue;
      // The exponential alone would still be at e^-4, about 0.018, when the tone ends; the last
      // factor takes it down to zero over the final 4 ms, so nothing clicks.
      const double envelope = std::min(1.0, local / kAttack) * std::exp(-4.0 * local / tone.length) *
                              std::min(1.0, (tone.length - local) / kAttack);
      const double phase = 2 * std::numbers::pi * tone.frequency * local;
      value += envelope * (std::sin(phase) + 0.2 * std::sin(2 * phase));
    }
    const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * kAmplitude));
    samples[i * 2] = samples[i * 2 + 1] = sample;
  }
  return samples;
}

}  // namespace mogpon
