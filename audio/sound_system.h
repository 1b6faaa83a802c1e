#pragma once
// The game's sound: opens the audio device (falling back to SDL's dummy driver when no
// device opens), plays effects and hands out music players that share one ear.
//
// Two players may exist at once (the main window's and the high-score window's), but two
// tunes never sound together: while a Fanfare player's tune plays it is the only tune
// heard; a Background player's tune started meanwhile waits, silent, and is heard from its
// beginning when the fanfare ends or its player closes.
//
// Nothing here ever delays a window: opening the device, loading the soundfont and
// preparing tunes happen on a worker thread.

#include <functional>
#include <memory>

#include "audio/effect_player.h"
#include "audio/music_player.h"

namespace mogpon {

// Runs a function later on the user-interface thread, between other events.
using UiPoster = std::function<void(std::function<void()>)>;

enum class MusicRole { Background, Fanfare };

class SoundSystem {
 public:
  virtual ~SoundSystem() = default;

  virtual EffectPlayer& Effects() = 0;
  virtual std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) = 0;
};

// The real sound system on SDL2_mixer and FluidSynth.
std::unique_ptr<SoundSystem> CreateSdlSoundSystem(UiPoster post);

}  // namespace mogpon
