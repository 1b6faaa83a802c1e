#include "audio/sound_module.h"

#include <dlfcn.h>

#include <system_error>

#include "data/file_lookup.h"

namespace mogpon {

std::vector<std::filesystem::path> SoundModulePlaces() {
  const auto folder = ProgramFolder();
  if (folder.empty()) return {};
  return {folder / kSoundModuleFile, folder / MOGPON_SOUND_MODULE_DIR / kSoundModuleFile};
}

std::unique_ptr<SoundStarter> LoadSoundModule(const std::filesystem::path& file) {
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  const auto entry = reinterpret_cast<SoundModuleEntry>(dlsym(module, kSoundModuleEntry));
  if (!entry) {
    dlclose(module);
    return nullptr;
  }
  // Never closed: its libraries keep threads and per-thread data for the rest of the run.
  return std::unique_ptr<SoundStarter>(entry());
}

std::unique_ptr<SoundStarter> LoadSoundModule() {
  for (const auto& place : SoundModulePlaces()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(place, error)) continue;
    return LoadSoundModule(place);
  }
  return nullptr;
}

}  // namespace mogpon
