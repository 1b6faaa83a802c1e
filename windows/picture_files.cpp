#include "picture_files.h"

#include <QImage>

#include "windows/toolkit.h"

#include <sys/stat.h>
#include <time.h>

#include <utility>

namespace mogpon {

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Read through QImage: QPixmap's own file loading keeps pictures in QPixmapCache under the
// path, the modification second and the length, and would hand back the old picture for a
// file replaced by one of the same length within the same second.
QPixmap Decode(const std::filesystem::path& path) { return QPixmap::fromImage(ReadPicture(path)); }

}  // namespace

bool PictureFiles::Stamp::operator==(const Stamp& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

PictureFiles::PictureFiles(std::vector<std::filesystem::path> folders, FolderLookup lookup)
    : folders_(std::move(folders)), lookup_(std::move(lookup)) {}

PictureFiles::Stamp PictureFiles::StampOf(const std::filesystem::path& path) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {};
  const bool settled = status.st_mtim.tv_sec < now.tv_sec - kSettleSeconds;
  return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim, settled};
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
