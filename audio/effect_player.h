#pragma once
// Short sound effects, one at a time.

#include <string>

namespace mogpon {

class EffectPlayer {
 public:
  virtual ~EffectPlayer() = default;

  // Starts the WAV file and returns at once. A new effect cuts the one still playing. A
  // file that cannot be found or read plays the default alert sound instead. Nothing is
  // reported and nothing fails.
  virtual void PlayEffect(const std::string& fileName) = 0;
};

}  // namespace mogpon
