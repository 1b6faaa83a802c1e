#pragma once
// The player's own data folder, which the desktop menu's launcher names on the command line
// (--data-folder FOLDER): the program makes it when it is missing and keeps its files in it.
// Started without the option, the program keeps them in the folder it is started in.

#include <QStringList>

#include <filesystem>
#include <optional>
#include <system_error>

namespace mogpon {

// The folder --data-folder names among the program's arguments (Qt's own taken out), empty
// when the launcher found no home folder to put it in; nothing without the option.
std::optional<std::filesystem::path> DataFolderArgument(const QStringList& arguments);

// Makes folder and every missing folder above it, each private to the player (mode 0700,
// as the base directory rules ask; a folder that is there keeps its mode), and makes it the
// working folder. What failed, if anything; a folder that is no absolute path fails as
// missing.
std::error_code EnterDataFolder(const std::filesystem::path& folder);

}  // namespace mogpon
