#pragma once
// Where the program keeps the players (User.Dat) and the high-score table (Hscore.DAT).
// Started without an option, it keeps them in the folder it is started in. The desktop's
// menu (and on Windows the Start menu) starts it with --player-folder: the player's own
// data folder (QStandardPaths' application data: ~/.local/share/mogpon2, or
// $XDG_DATA_HOME/mogpon2, on Linux; %APPDATA%\mogpon2 on Windows), made private to the
// player where it is missing and refused when another user owns it or can write in it.
// --data-folder FOLDER names a folder of the player's choice, made where missing.

#include <QStringList>

#include <filesystem>
#include <optional>
#include <system_error>

namespace mogpon {

struct DataFolderRequest {
  std::filesystem::path folder;  // empty: the player's own was asked for and there is no home folder
  bool playersOwn = false;       // --player-folder: refused when others control it
  bool operator==(const DataFolderRequest&) const = default;
};

// What the program's arguments (Qt's own taken out) ask for; nothing without either option.
std::optional<DataFolderRequest> DataFolderArgument(const QStringList& arguments);

// The player's own data folder, empty when there is no home folder to put it in (HOME
// unset or relative on POSIX). Needs the application's name set.
std::filesystem::path PlayersDataFolder();

// Makes the requested folder and every missing folder above it, each private to the player
// (mode 0700 on POSIX, as the base directory rules ask; a folder that is there keeps its
// mode), checks it, and makes it the working folder. What failed, if anything; then nothing
// it made is left behind. A folder that is no absolute path fails as missing, one whose name
// was not valid text (bytes that are not UTF-8 read as U+FFFD) with illegal_byte_sequence,
// the player's own when others control it with DataFolderProblem::NotPrivate.
std::error_code EnterDataFolder(const DataFolderRequest& request);

enum class DataFolderProblem { NotPrivate = 1 };
std::error_code make_error_code(DataFolderProblem problem);

// The platform's part, one file per platform (data_folder_posix.cpp, data_folder_windows.cpp).
namespace platform {
// Makes one folder, private to the player; the system's error, if any.
std::error_code MakePrivateFolder(const std::filesystem::path& folder);
// Whether the folder is the player's alone: owned by the player, and writable by nobody else.
bool IsPrivateToPlayer(const std::filesystem::path& folder);
std::filesystem::path PlayersDataFolder();
}  // namespace platform

}  // namespace mogpon

namespace std {
template <>
struct is_error_code_enum<mogpon::DataFolderProblem> : true_type {};
}  // namespace std
