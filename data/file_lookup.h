#pragma once
// Finds the game's files whatever the letter case of their names: the game asks for
// "DECO1.BMP" and "deco2.bmp", and players copy files in from systems where case does not
// matter, so a file copied in with a different case is used rather than shadowed.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace mogpon {

// The entry of folder whose name equals name ignoring ASCII letter case. An exact match
// wins over other spellings; otherwise the first in name order, so the choice is stable.
// Only plain names are looked up: a name with a path separator, "." or ".." finds nothing.
// name is UTF-8.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder, std::string_view name);

// The first folder in order that holds the name (ignoring case).
std::optional<std::filesystem::path> FindInFolders(const std::vector<std::filesystem::path>& folders,
                                                   std::string_view name);

// Where pictures, effects and tunes are looked for: the working directory first, then
// MOGPON_ASSET_DIR when set, then the folder named "assets" beside the executable (a build)
// and the share/mogpon2 folder installed with it, found from the executable's own folder.
// Both need the program's QCoreApplication (asset_folders.cpp).
std::vector<std::filesystem::path> AssetFolders();

// The folder of the running program's executable, symbolic links resolved; empty if unknown.
// Modules the program loads at run time are installed beside it.
std::filesystem::path ProgramFolder();

// The finding above, given with the function that finds a name in one folder:
// FindIgnoringCase in the program, a counting stand-in in tests.
using FolderLookup =
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& folder, std::string_view name)>;

}  // namespace mogpon
