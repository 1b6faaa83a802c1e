#include "data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "data/utf8_path.h"

namespace mogpon::platform {

std::error_code MakePrivateFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0) return {errno, std::generic_category()};
  return {};
}

bool IsPrivateToPlayer(const std::filesystem::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return false;
  return status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::filesystem::path PlayersDataFolder() {
  // QStandardPaths takes a relative XDG_DATA_HOME as it is, where the base directory rules
  // ignore it, and an unset HOME as "/": those are decided here.
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  const QString home = qEnvironmentVariable("HOME");
  QString folder;
  if (QDir::isAbsolutePath(dataHome) || (dataHome.isEmpty() && QDir::isAbsolutePath(home)))
    folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  else if (QDir::isAbsolutePath(home))
    folder = home + QStringLiteral("/.local/share/") + QCoreApplication::applicationName();
  return folder.isEmpty() ? std::filesystem::path{} : PathFromUtf8(folder.toStdString());
}

}  // namespace mogpon::platform
