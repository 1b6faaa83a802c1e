// The entry point of the sound module (see sound_module.h).
#include <exception>
#include <new>

#include "audio/sdl_sound_system.h"
#include "audio/sound_module.h"

namespace {

class SdlStarter final : public mogpon::SoundStarter {
 public:
  std::unique_ptr<mogpon::SoundSystem> Start(mogpon::UiPoster post) override {
    try {
      return mogpon::CreateSdlSoundSystem(std::move(post));
    } catch (const std::exception&) {
      return nullptr;  // the game plays on, silent
    }
  }
};

}  // namespace

// Named as kSoundModuleEntry says.
extern "C" __attribute__((visibility("default"))) mogpon::SoundStarter* mogpon_prepare_sound_v1() {
  return new (std::nothrow) SdlStarter;
}
