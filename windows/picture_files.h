#pragma once
// The target's pictures, taken from their files at every jump without searching the
// folders at every jump.
//
// A name is looked up (folder by folder, ignoring letter case) the first time it is
// asked for. After that each request costs one stat of the file and one of each folder
// searched before it was found, and the decoded picture is kept:
//  - the file changed (written over, or replaced: its inode, size, modification or change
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

#include <QPixmap>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mogpon {

// Finds a name in one folder; FindIgnoringCase in the program, a counting stand-in in tests.
using FolderLookup =
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& folder, std::string_view name)>;

class PictureFiles {
 public:
  static constexpr int kSettleSeconds = 3;

  PictureFiles(std::vector<std::filesystem::path> folders, FolderLookup lookup);

  QPixmap Load(std::string_view name);

 private:
  // What stat says of a file or folder; equal stamps mean nothing was changed.
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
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
