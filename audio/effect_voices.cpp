/*
 * Adds the current effect and the fading ones to the mix, all under one mutex. A sound moves from
 * current_ to fading_ when it is cut, and to finished_ when it has been played or faded out, where
 * Collect picks it up. FadeCurrent, MixFading and Finish expect the mutex to be held already.
 */
#include "audio/effect_voices.h"

#include <algorithm>

#include "audio/fade.h"

namespace mogpon {

// Room is made up front so that adding to either list does not allocate while the mutex is held.
EffectVoices::EffectVoices() {
  fading_.reserve(kMaxFading);
  finished_.reserve(kMaxFading * 2);
}

// Locals are destroyed in reverse order, so dropped must be declared ahead of the lock to outlive
// it.
void EffectVoices::Start(std::shared_ptr<const EffectSound> sound) {
  std::shared_ptr<const EffectSound> dropped;  // freed once unlocked
  std::lock_guard lock(mutex_);
  dropped = FadeCurrent();
  current_ = {std::move(sound), 0, 0};
}

void EffectVoices::FadeAll() {
  std::shared_ptr<const EffectSound> dropped;
  std::lock_guard lock(mutex_);
  dropped = FadeCurrent();
}

void EffectVoices::MixInto(std::int32_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  if (current_.sound) {
    const std::size_t n = std::min(frames, current_.sound->frames() - current_.position);
    const EffectSound& sound = *current_.sound;
    const std::int16_t* from = sound.samples.data() + current_.position * sound.channels;
    // Offset of the right sample within a frame: 0 for mono, which reads the same sample twice,
    // and 1 for stereo.
    const std::size_t right = sound.channels - 1;
    for (std::size_t i = 0; i < n; ++i) {
      out[i * 2] += from[i * sound.channels];
      out[i * 2 + 1] += from[i * sound.channels + right];
    }
    current_.position += n;
    // The move leaves current_.sound null, which is how the other methods know that no effect
    // plays.
    if (current_.position >= current_.sound->frames()) Finish(std::move(current_));
  }
  MixFading(out, frames);
}

void EffectVoices::MixFading(std::int32_t* out, std::size_t frames) {
  for (Voice& voice : fading_) {
    // Stops at the end of the buffer, the sound or the fade: a 256-frame fade over 100-frame
    // buffers mixes 100, 100, then 56.
    const std::size_t n = std::min({frames, voice.sound->frames() - voice.position, voice.length - voice.mixed});
    const EffectSound& sound = *voice.sound;
    AddFading(sound.samples.data() + voice.position * sound.channels, sound.channels, n, voice.length, voice.mixed, out);
    voice.position += n;
    voice.mixed += n;
  }
  for (auto it = fading_.begin(); it != fading_.end();) {
    if (it->mixed < it->length && it->position < it->sound->frames()) {
      ++it;
      continue;
    }
    Finish(std::move(*it));
    it = fading_.erase(it);
  }
}

bool EffectVoices::Idle() {
  std::lock_guard lock(mutex_);
  return !current_.sound && fading_.empty();
}

void EffectVoices::Collect() {
  std::vector<std::shared_ptr<const EffectSound>> finished;  // freed once unlocked
  // Reserved before locking, and as large as the list it replaces, because the swap makes this
  // vector the one Finish adds to.
  finished.reserve(kMaxFading * 2);
  std::lock_guard lock(mutex_);
  finished.swap(finished_);
}

// The sound that fades out instead, if any room is left for it; the oldest fading one
// makes room, and is handed back to be freed once unlocked.
std::shared_ptr<const EffectSound> EffectVoices::FadeCurrent() {
  if (!current_.sound) return nullptr;
  std::shared_ptr<const EffectSound> dropped;
  if (fading_.size() == kMaxFading) {
    dropped = std::move(fading_.front().sound);
    fading_.erase(fading_.begin());
  }
  Voice voice = std::move(current_);
  // A sound with less than a full fade left fades over what remains: with 100 frames to go, over
  // 100 frames rather than 256.
  voice.length = std::min(kFadeFrames, voice.sound->frames() - voice.position);
  current_ = {};
  if (voice.length > 0) fading_.push_back(std::move(voice));
  return dropped;
}

void EffectVoices::Finish(Voice voice) {
  if (finished_.size() < finished_.capacity()) finished_.push_back(std::move(voice.sound));
}

}  // namespace mogpon
