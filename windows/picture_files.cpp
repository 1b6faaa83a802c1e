// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_files.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <utility>

#include "data/utf8_path.h"

namespace mogpon {

namespace {

// Read through QImage: QPixmap's own file loading keeps pictures in QPixmapCache under the
// path, the modification second and the length, and would hand back the old picture for a
// file replaced by one of the same length within the same second.
QPixmap Decode(const std::filesystem::path& path) { return QPixmap::fromImage(ReadPicture(path)); }

}  // namespace

QImage ReadPicture(const std::filesystem::path& file) {
  const QString path = QString::fromStdString(Utf8Of(file));
  const QByteArray named = QString::fromStdString(Utf8Of(file.extension())).mid(1).toLower().toLatin1();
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

bool PictureFiles::Stamp::operator==(const Stamp& other) const {
  return exists == other.exists && size == other.size && modified == other.modified && changed == other.changed &&
         born == other.born;
}

PictureFiles::PictureFiles(std::vector<std::filesystem::path> folders, FolderLookup lookup)
    : folders_(std::move(folders)), lookup_(std::move(lookup)) {}

PictureFiles::Stamp PictureFiles::StampOf(const std::filesystem::path& path) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QFileInfo info(QString::fromStdString(Utf8Of(path)));  // a fresh look, not a cached one
  if (!info.exists()) return {};
  const QDateTime modified = info.lastModified();
  const bool settled = modified < now.addSecs(-kSettleSeconds);
  return {true, info.size(), modified, info.metadataChangeTime(), info.birthTime(), settled};
}

std::optional<PictureFiles::Stamp> PictureFiles::CurrentStamp(const Found& found) const {
  for (std::size_t i = 0; i < found.foldersUpToIt.size(); ++i) {
    const Stamp& then = found.foldersUpToIt[i];
    if (!then.settled || !(StampOf(folders_[i]) == then)) return std::nullopt;
  }
  Stamp now = StampOf(found.path);
  if (!now.exists) return std::nullopt;
  return now;
}

std::optional<PictureFiles::Found> PictureFiles::LookUp(std::string_view name) const {
  Found found;
  for (const auto& folder : folders_) {
    // Stamped before the search: a change during it shows at the next request.
    found.foldersUpToIt.push_back(StampOf(folder));
    if (auto path = lookup_(folder, name)) {
      found.path = std::move(*path);
      found.file = StampOf(found.path);
      found.picture = Decode(found.path);
      if (!found.file.exists || found.picture.isNull()) return std::nullopt;
      return found;
    }
  }
  return std::nullopt;
}

QPixmap PictureFiles::Load(std::string_view name) {
  if (auto known = found_.find(name); known != found_.end()) {
    Found& found = known->second;
    if (const auto now = CurrentStamp(found)) {
      if (found.file.settled && *now == found.file) return found.picture;
      // Stamped before reading: a write during the read shows at the next request.
      QPixmap picture = Decode(found.path);
      if (!picture.isNull()) {
        found.file = *now;
        found.picture = std::move(picture);
        return found.picture;
      }
    }
    found_.erase(known);
  }
  auto found = LookUp(name);
  if (!found) return {};
  QPixmap picture = found->picture;
  found_.emplace(std::string(name), std::move(*found));
  return picture;
}

}  // namespace mogpon
