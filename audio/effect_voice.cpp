/*
 * Mixes the current effect at full gain and, beneath it, those it cut, each on a short linear
 * fade. Start passes the old effect to FadeAll, which moves it with its position into a free
 * fading slot, so it goes on from where it was heard. MixInto adds to the buffer without clearing
 * or clipping it, and empties each slot that finishes, which is what lets Idle turn true.
 */
#include "audio/effect_voice.h"

#include <algorithm>

namespace mogpon {

void EffectVoice::Start(std::shared_ptr<const EffectSound> sound) {
  FadeAll();
  current_ = {std::move(sound), 0, 0, 0};
}

void EffectVoice::FadeAll() {
  if (!current_.sound) return;
  const std::size_t left = current_.sound->frames() - current_.position;
  const auto room = std::find_if(fading_.begin(), fading_.end(), [](const Playing& p) { return !p.sound; });
  // An effect with nothing left, or with no free slot to fade in, simply ends here.
  if (left > 0 && room != fading_.end()) {
    *room = std::move(current_);
    room->fadeLength = std::min(kFadeFrames, left);
  }
  current_ = {};
}

void EffectVoice::MixInto(std::int32_t* out, std::size_t frames) {
  if (const EffectSound* sound = current_.sound.get()) {
    const std::size_t n = std::min(frames, sound->frames() - current_.position);
    const std::int16_t* from = sound->samples.data() + current_.position * sound->channels;
    const std::size_t right = sound->channels - 1;
    for (std::size_t i = 0; i < n; ++i) {
      out[i * 2] += from[i * sound->channels];
      out[i * 2 + 1] += from[i * sound->channels + right];
    }
    current_.position += n;
    // Dropping the sound here means a current effect always has frames left to mix.
    if (current_.position >= sound->frames()) current_ = {};
  }
  MixFading(out, frames);
}

void EffectVoice::MixFading(std::int32_t* out, std::size_t frames) {
  for (Playing& voice : fading_) {
    if (!voice.sound) continue;
    const EffectSound& sound = *voice.sound;
    const std::int16_t* from = sound.samples.data() + voice.position * sound.channels;
    const std::size_t right = sound.channels - 1;
    const std::size_t n = std::min(frames, voice.fadeLength - voice.faded);
    const auto total = static_cast<std::int32_t>(voice.fadeLength);
    for (std::size_t i = 0; i < n; ++i) {
      // With a fade of 4 frames the gains are 3/4, 2/4, 1/4 and 0; multiplying before dividing
      // keeps the fraction in integers.
      const auto gain = total - 1 - static_cast<std::int32_t>(voice.faded + i);
      out[i * 2] += from[i * sound.channels] * gain / total;
      out[i * 2 + 1] += from[i * sound.channels + right] * gain / total;
    }
    voice.position += n;
    voice.faded += n;
    if (voice.faded >= voice.fadeLength) voice = {};
  }
}

bool EffectVoice::Idle() const {
  return !current_.sound && std::none_of(fading_.begin(), fading_.end(), [](const Playing& p) { return p.sound; });
}

}  // namespace mogpon
