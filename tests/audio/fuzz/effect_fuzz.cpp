// Any bytes as an effect's file: read and converted within the limits, or refused; never
// a crash, an overflow or an allocation past the limits (libFuzzer's -rss_limit_mb and
// -malloc_limit_mb catch those).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/effect_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("mogpon-effect-fuzz-" + std::to_string(getpid()) + ".wav");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto sound = mogpon::LoadEffect(file);
  if (sound && sound->frames() == 0) __builtin_trap();  // an effect that holds no sound is refused
  return 0;
}
