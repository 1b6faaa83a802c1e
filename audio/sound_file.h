#pragma once
// Where an effect or a tune the windows name is found.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mogpon {

// A plain name is looked up in the folders ignoring case; a path (UTF-8) is taken as it is.
std::optional<std::filesystem::path> FindSoundFile(const std::vector<std::filesystem::path>& folders,
                                                   const std::string& name);

}  // namespace mogpon
