#pragma once
// The effect being heard, and the ones it cut fading out under it. Only the thread that
// mixes uses it; the sounds belong to the engine, which keeps them for its life.
//
// Every cut sound (an effect a newer one cuts, a tune that stops being heard) takes the
// same fade-out: a straight line from full gain down to none over a few milliseconds, so
// nothing stops dead with a click.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/effect_sound.h"

namespace mogpon {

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
    std::size_t fadeLength = 0;
    std::size_t faded = 0;
  };

  void MixFading(std::int32_t* out, std::size_t frames);

  Playing current_;
  std::array<Playing, 4> fading_;  // a cut effect that finds no room is dropped
};

}  // namespace mogpon
