// The entry point of the sound module (see sound_module.h).
#include <new>

#include "audio/sound_engine.h"
#include "audio/sound_module.h"

namespace {

class SoundEngineStarter final : public mogpon::SoundStarter {
 public:
  std::unique_ptr<mogpon::SoundSystem> Start(mogpon::UiPoster post, const mogpon::SoundSources& sources) override {
    // null: the game plays on, silent
    return mogpon::CreateSoundEngine(std::move(post), mogpon::GameSoundEngineOptions(sources));
  }
};

}  // namespace

// Named as kSoundModuleEntry says.
extern "C" __attribute__((visibility("default"))) mogpon::SoundStarter* mogpon_prepare_sound_v2() {
  return new (std::nothrow) SoundEngineStarter;
}
