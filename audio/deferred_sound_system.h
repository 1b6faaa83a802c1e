#pragma once
// The game's sound system. It starts empty, so the first window comes up without any of
// the sound stack: Load() (called when the player first stirs), or the first effect or
// music command, loads the sound module and its soundfont on a low-priority thread and
// starts the stack on the user-interface thread, whose priority its threads take. Music commands given before then are kept, in order, with the
// player's properties as they were at each command, and so is the newest effect (an older
// one it would cut at once is dropped); they are applied when the stack starts. If it
// never starts (no module, no soundfont, no device that opens), the game is silent and
// says nothing.

#include <functional>
#include <memory>

#include "audio/sound_module.h"
#include "audio/sound_system.h"

namespace mogpon {

class DeferredSoundSystem final : public SoundSystem {
 public:
  // Runs on the loading thread; the sound module by default.
  using Loader = std::function<std::unique_ptr<SoundStarter>()>;

  // post runs a function on the user-interface thread; the one given to the stack too.
  // sources (the program's folders and soundfont) are handed to the stack as it starts.
  DeferredSoundSystem(UiPoster post, SoundSources sources, Loader loader = [] { return LoadSoundModule(); });
  ~DeferredSoundSystem() override;
  DeferredSoundSystem(const DeferredSoundSystem&) = delete;
  DeferredSoundSystem& operator=(const DeferredSoundSystem&) = delete;

  // Starts loading, once; returns at once. The first command given starts it too.
  void Load();

  EffectPlayer& Effects() override;
  std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) override;
  void SetSoundOn(bool on) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace mogpon
