// The program's own folder as Qt knows it, and the asset folders found from it.
#include <QCoreApplication>
#include <QString>

#include "data/file_lookup.h"
#include "data/utf8_path.h"

namespace mogpon {

std::filesystem::path ProgramFolder() {
  const QString folder = QCoreApplication::applicationDirPath();
  return folder.isEmpty() ? std::filesystem::path{} : PathFromUtf8(folder.toStdString());
}

std::vector<std::filesystem::path> AssetFolders() {
  std::vector<std::filesystem::path> folders{"."};
  const QString configured = qEnvironmentVariable("MOGPON_ASSET_DIR");
  if (!configured.isEmpty()) folders.push_back(PathFromUtf8(configured.toStdString()));
  const auto program = ProgramFolder();
  if (!program.empty()) {
    folders.push_back(program / "assets");
    folders.push_back((program / PathFromUtf8(MOGPON_ASSETS_FROM_PROGRAM)).lexically_normal());
  }
  return folders;
}

}  // namespace mogpon
