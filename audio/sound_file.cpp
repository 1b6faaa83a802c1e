/*
 * Turns a sound's name into an existing file, or none.
 */
#include "audio/sound_file.h"

#include <system_error>

#include "data/file_lookup.h"

namespace mogpon {

std::optional<std::filesystem::path> FindSoundFile(const std::vector<std::filesystem::path>& folders,
                                                   const std::string& name) {
  const std::filesystem::path path(std::u8string(name.begin(), name.end()));
  // The parent part decides: "ite.wav" is searched for, while "bgm/ite.wav" is checked as given,
  // relative to the working directory.
  if (!path.has_parent_path()) return FindInFolders(folders, name);
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) return path;
  return std::nullopt;
}

}  // namespace mogpon
