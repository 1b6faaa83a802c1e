#pragma once
// The game's sound: plays effects and hands out music players that share one ear. The
// game's is the sound engine (sound_engine.h).
//
// Two players may exist at once (the main window's and the high-score window's), but two
// tunes never sound together: while a Fanfare player's tune plays (to the end of the
// release of its last note) it is the only tune heard. A Background player's tune is held
// meanwhile, silent, where it is: one started during the fanfare is heard from its
// beginning when the fanfare ends, stops or its player closes; one that was already
// playing carries on from where it was held. Either way its Done comes when it really
// ends, not when the fanfare does.
//
// Nothing here ever delays a window: reading the soundfont and the sound files, and
// opening the device, happen on threads of their own, and the tunes are synthesised as
// the device plays them.

#include <functional>
#include <memory>

#include "audio/sound_names.h"
#include "audio/music_player.h"

namespace mogpon {

// Runs a function later on the user-interface thread, between other events. The sound
// system calls it from a thread of its own.
using UiPoster = std::function<void(std::function<void()>)>;

enum class MusicRole { Background, Fanfare };

// Short sound effects, one at a time.
class EffectPlayer {
 public:
  virtual ~EffectPlayer() = default;

  // Starts the effect and returns at once. A new effect cuts the one still playing. An
  // effect whose file cannot be found or read plays the alert sound instead. Nothing is
  // reported and nothing fails.
  virtual void PlayEffect(Effect effect) = 0;
};

class SoundSystem {
 public:
  virtual ~SoundSystem() = default;

  virtual EffectPlayer& Effects() = 0;
  virtual std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) = 0;
  // Off silences effects and music at once, mid-tune too, but tunes keep their time: a
  // tune's Done comes when it would have ended. On again, they are heard from where they
  // are. On at the start.
  virtual void SetSoundOn(bool on) = 0;
};

}  // namespace mogpon
