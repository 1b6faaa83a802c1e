// SPDX-License-Identifier: GPL-2.0-or-later
#include "toolkit.h"

#include <QImageReader>

#include "data/file_lookup.h"

namespace mogpon {

QImage ReadPicture(const std::filesystem::path& file) {
  const QString path = QString::fromStdString(file.string());
  const QByteArray named = QString::fromStdString(file.extension().string()).mid(1).toLower().toLatin1();
  if (!named.isEmpty()) {
    QImageReader reader(path, named);
    // Otherwise every plug-in is loaded to be asked whether it reads that format too.
    reader.setAutoDetectImageFormat(false);
    QImage picture;
    if (reader.read(&picture)) return picture;
  }
  return QImage(path);
}

QPixmap LoadPicture(const std::vector<std::filesystem::path>& folders, std::string_view name) {
  const auto path = FindInFolders(folders, name);
  if (!path) return {};
  return QPixmap::fromImage(ReadPicture(*path));
}

}  // namespace mogpon
