#pragma once
// The effects being heard: the newest, and those it cut, each fading out over a few
// milliseconds. Mixed on the audio thread; a sound that ends there is let go of on the
// effects thread (Collect), never freed on the audio thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/effect_sound.h"

namespace mogpon {

class EffectVoices {
 public:
  EffectVoices();

  // Starts sound, cutting the one that plays.
  void Start(std::shared_ptr<const EffectSound> sound);
  // Cuts whatever plays: the system is closing.
  void FadeAll();
  // Adds the voices to out. Sounds that end are let go of elsewhere, never here.
  void MixInto(std::int32_t* out, std::size_t frames);
  bool Idle();
  // Frees the sounds finished on the audio thread.
  void Collect();

 private:
  static constexpr std::size_t kMaxFading = 4;
  struct Voice {
    std::shared_ptr<const EffectSound> sound;
    std::size_t position = 0;
    std::size_t length = 0;  // of the fade
    std::size_t mixed = 0;   // frames of the fade mixed
  };

  std::shared_ptr<const EffectSound> FadeCurrent();
  void MixFading(std::int32_t* out, std::size_t frames);
  void Finish(Voice voice);

  std::mutex mutex_;  // held only for quick work, also on the audio thread
  Voice current_;
  std::vector<Voice> fading_;
  std::vector<std::shared_ptr<const EffectSound>> finished_;
};

}  // namespace mogpon
