#pragma once
// Short sound effects, one at a time.

#include "audio/sound_names.h"

namespace mogpon {

class EffectPlayer {
 public:
  virtual ~EffectPlayer() = default;

  // Starts the effect and returns at once. A new effect cuts the one still playing. An
  // effect whose file cannot be found or read plays the alert sound instead. Nothing is
  // reported and nothing fails.
  virtual void PlayEffect(Effect effect) = 0;
};

}  // namespace mogpon
