/*
 * Sends names without a slash to the folder search and checks the others directly on disk.
 */
#include "audio/sound_file.h"

#include <system_error>

#include "data/file_lookup.h"

namespace mogpon {

std::optional<std::filesystem::path> FindSoundFile(const std::vector<std::filesystem::path>& folders,
                                                   const std::string& name) {
  if (name.find('/') == std::string::npos) return FindInFolders(folders, name);
  std::error_code error;
  // A relative path resolves against the working directory, not the folders.
  if (std::filesystem::is_regular_file(name, error)) return std::filesystem::path(name);
  return std::nullopt;
}

}  // namespace mogpon
