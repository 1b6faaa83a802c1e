#pragma once
// The game's sound: plays effects and hands out music players that share one ear. The
// game's is the sound engine (sound_engine.h).
//
// Two players may exist at once, but two tunes never sound together: while a Fanfare
// player's tune plays (to the end of its last note's release) it is the only one heard. A
// Background player's tune is held meanwhile, silent, where it is, and heard from there
// when the fanfare ends, stops or closes; its Done comes when it really ends.
//
// Nothing here ever delays a window: files and the device are dealt with on threads of
// their own.

#include <functional>
#include <memory>

#include "audio/sound_names.h"
#include "audio/music_player.h"

namespace mogpon {

// Runs a function later on the user-interface thread; called from the sound's own threads.
using UiPoster = std::function<void(std::function<void()>)>;

enum class MusicRole { Background, Fanfare };

// Short sound effects, one at a time.
class EffectPlayer {
 public:
  virtual ~EffectPlayer() = default;

  // Returns at once. A new effect cuts the one still playing; one whose file cannot be read
  // plays the alert instead. Nothing is reported.
  virtual void PlayEffect(Effect effect) = 0;
};

class SoundSystem {
 public:
  virtual ~SoundSystem() = default;

  virtual EffectPlayer& Effects() = 0;
  virtual std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) = 0;
  // Off silences everything at once, but tunes keep their time: a Done comes when the tune
  // would have ended. On at the start.
  virtual void SetSoundOn(bool on) = 0;
};

}  // namespace mogpon
