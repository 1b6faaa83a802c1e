#pragma once
// The alert played in place of an effect that cannot be found or read. The desktop has no
// standard alert sound of its own, so the game makes one: a short two-tone chime.

#include <cstdint>
#include <vector>

namespace mogpon {

// Interleaved stereo 16-bit frames at sampleRate, about a quarter of a second long.
std::vector<std::int16_t> AlertSound(int sampleRate);

}  // namespace mogpon
