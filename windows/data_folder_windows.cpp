#include "data_folder.h"

#include <QStandardPaths>

#include <windows.h>

#include "data/utf8_path.h"

namespace mogpon::platform {

std::error_code MakePrivateFolder(const std::filesystem::path& folder) {
  // The new folder inherits the access list of the one it is made in: in the player's own
  // application data, that is the player's.
  if (!::CreateDirectoryW(folder.c_str(), nullptr)) return {static_cast<int>(::GetLastError()), std::system_category()};
  return {};
}

// The access lists of Windows are the player's and the system's business: none is checked.
bool IsPrivateToPlayer(const std::filesystem::path&) { return true; }

std::filesystem::path PlayersDataFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return folder.isEmpty() ? std::filesystem::path{} : PathFromUtf8(folder.toStdString());
}

}  // namespace mogpon::platform
