// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The target's pictures, taken from their files at every jump without searching the
// folders at every jump.
//
// A name is looked up (folder by folder, ignoring letter case) the first time it is
// asked for. After that each request costs one look at the file and one at each folder
// searched before it was found, and the decoded picture is kept:
//  - the file changed (written over, or replaced: its size, modification, change or birth
//    time differ): it is read again, so a picture swapped while the game runs shows at
//    the next jump;
//  - a folder searched before it changed its entries (a picture dropped into the working
//    folder, a file renamed), or the file vanished or no longer decodes: the name is
//    looked up afresh, as on the first request.
// File systems keep times coarsely (a few milliseconds, two seconds on FAT), so a change
// made soon after a stamp was taken can leave the stamp unchanged: a folder or file
// modified less than kSettleTime before it was stamped is checked again (looked up,
// read) at the next request, until its stamp is older than that.
// A null picture means no folder holds a readable file of that name now.

#include <QDateTime>
#include <QImage>
#include <QPixmap>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_lookup.h"

namespace mogpon {

// Reads a picture file in the format its name ends with, and only when that fails in the
// format its content shows. Guessing from the content loads every image plug-in Qt has
// (with their libraries) just to read a PNG or a BMP.
QImage ReadPicture(const std::filesystem::path& file);

// The window's icon, cursor or picture from the asset folders; a null pixmap when missing.
QPixmap LoadPicture(const std::vector<std::filesystem::path>& folders, std::string_view name);

class PictureFiles {
 public:
  static constexpr int kSettleSeconds = 3;

  PictureFiles(std::vector<std::filesystem::path> folders, FolderLookup lookup);

  QPixmap Load(std::string_view name);

 private:
  // What the file system says of a file or folder; equal stamps mean nothing was changed.
  struct Stamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QDateTime changed;  // its entry's change time where the system keeps one
    QDateTime born;
    bool settled = true;  // modified long enough before it was stamped; not compared
    bool operator==(const Stamp& other) const;
  };
  struct Found {
    std::filesystem::path path;
    Stamp file;
    std::vector<Stamp> foldersUpToIt;  // the folders searched, the one holding it last
    QPixmap picture;
  };

  static Stamp StampOf(const std::filesystem::path& path);
  // The file's stamp now, when it still exists and no folder searched before it changed
  // (or may have changed unseen).
  std::optional<Stamp> CurrentStamp(const Found& found) const;
  std::optional<Found> LookUp(std::string_view name) const;

  std::vector<std::filesystem::path> folders_;
  FolderLookup lookup_;
  std::map<std::string, Found, std::less<>> found_;
};

}  // namespace mogpon
