// The entry point of the sound module (see sound_module.h).
#include <new>

#include "audio/sound_engine.h"
#include "audio/sound_module.h"

namespace {

// Carries the options and the loaded synth from Prepare to Start, which may run on different
// threads. Start gives the synth away, so Prepare has to come before each Start.
class SoundEngineStarter final : public mogpon::SoundStarter {
 public:
  void Prepare(const mogpon::SoundSources& sources) override {
    options_ = mogpon::GameSoundEngineOptions(sources);
    synth_ = mogpon::LoadTuneSynth(options_);
  }

  std::unique_ptr<mogpon::SoundSystem> Start(mogpon::UiPoster post) override {
    return mogpon::CreateSoundEngine(std::move(post), options_, std::move(synth_));
  }

 private:
  mogpon::SoundEngineOptions options_;
  std::unique_ptr<mogpon::TuneSynth> synth_;
};

}  // namespace

// Named as kSoundModuleEntry says.
extern "C" __attribute__((visibility("default"))) mogpon::SoundStarter* mogpon_prepare_sound_v3() {
  // A failed allocation gives null instead of throwing; otherwise the caller owns the object.
  return new (std::nothrow) SoundEngineStarter;
}
