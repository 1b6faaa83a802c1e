#pragma once
// The platform's own file, opened for a record file: one file per platform
// (platform_file_posix.cpp, platform_file_windows.cpp).

#include <filesystem>
#include <memory>
#include <string>

#include "data/file_access.h"

namespace mogpon {

// Opens path for reading and writing, creating an empty file (mode 0666 less the umask on
// POSIX) when none exists, and holds it with the platform's exclusive lock on the file
// itself, so that a second open, in this program or another, is refused while it is held,
// and a closed or crashed program leaves no stale lock. Never opens through a symbolic link
// (on Windows, a reparse point), nor anything that is not a regular file, and never waits
// on what is in the file's place. Throws DataFileError (Open or Lock).
std::unique_ptr<FileAccess> OpenLockedFile(const std::filesystem::path& path);

// The system's own words for one of its error codes ("Permission denied").
std::string SystemErrorReason(int error);

// The platform's code for a write beyond the largest file allowed (EFBIG on POSIX).
int FileTooLargeError();

}  // namespace mogpon
