// The entry point of the sound module (see sound_module.h).
#include <new>

#include "audio/sound_engine.h"
#include "audio/sound_module.h"

namespace {

class SoundEngineStarter final : public mogpon::SoundStarter {
 public:
  std::unique_ptr<mogpon::SoundSystem> Start(mogpon::UiPoster post) override {
    return mogpon::CreateSoundEngine(std::move(post));  // null: the game plays on, silent
  }
};

}  // namespace

// Named as kSoundModuleEntry says.
extern "C" __attribute__((visibility("default"))) mogpon::SoundStarter* mogpon_prepare_sound_v1() {
  return new (std::nothrow) SoundEngineStarter;
}
