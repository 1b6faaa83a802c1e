// The soundfont search (see sound_font_choice.h).
#include "audio/sound_font_choice.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace mogpon {

namespace {

// An empty path or a file system error counts as no file.
bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::filesystem::path FindSoundFont() {
  // A list without an existing file falls through to the system fonts below.
  if (const char* configured = std::getenv("SDL_SOUNDFONTS"); configured && *configured) {
    const std::string list = configured;
    std::size_t begin = 0;
    while (begin <= list.size()) {
      // At the last entry npos becomes the list's size; otherwise end + 1 would wrap to 0 and
      // restart the loop. For "a:b", begin goes 0, 2, 4 and the loop stops.
      const std::size_t end = std::min(list.find_first_of(";:", begin), list.size());
      const std::filesystem::path candidate = list.substr(begin, end - begin);
      if (IsFile(candidate)) return candidate;
      begin = end + 1;
    }
  }
  for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
                                "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
    if (IsFile(candidate)) return candidate;
  return {};
}

}  // namespace mogpon
