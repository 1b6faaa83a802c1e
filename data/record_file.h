#pragma once
// Files of 128-byte records numbered from 1, as the user roster and the high-score table
// keep them. Each record is written whole, with one positioned write, and flushed to
// stable storage before Put returns, so a finished game survives a crash or a power cut.
// While a RecordFile is open the file is held with the platform's exclusive lock, so a
// second copy of the game in the same folder cannot open it and overwrite the first
// copy's entries.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/file_access.h"

namespace mogpon {

// A data file that could not be opened, locked, read or written. The windows show it to
// the player and end the program; nothing already saved is harmed.
class DataFileError : public std::runtime_error {
 public:
  enum class Operation { Open, Lock, Read, Write };

  // The reasons that are the program's own, not the system's.
  static constexpr std::string_view kNotARegularFile = "not a regular file";
  static constexpr std::string_view kSymbolicLink = "a symbolic link";  // on Windows, any reparse point
  static constexpr std::string_view kInUse = "in use by another running game";

  DataFileError(std::filesystem::path file, Operation operation, std::string reason, int systemError = 0);

  const std::filesystem::path& file() const { return file_; }
  Operation operation() const { return operation_; }
  // The system's reason ("Permission denied"), or one of the program's own above.
  const std::string& reason() const { return reason_; }
  // The system's error code (errno, GetLastError()), 0 when the reason is the program's
  // own (a lock held by another game, a link in the file's place), so windows can word it.
  int systemError() const { return systemError_; }

 private:
  std::filesystem::path file_;
  Operation operation_;
  std::string reason_;
  int systemError_;
};

class RecordFile {
 public:
  static constexpr std::size_t kRecordLength = 128;
  using Record = std::array<std::uint8_t, kRecordLength>;

  // Opens name in folder for reading and writing, creating an empty file when none
  // exists. An existing file whose name differs only in letter case is opened instead of
  // creating a second one. A new file gets mode 0666 less the umask (0644 as a rule).
  // path() and every DataFileError name the file by its absolute path.
  // Throws DataFileError: Open when the file cannot be opened or created, or is not a
  // regular file (a folder, FIFO or device in its place) or is a symbolic link, which is
  // never followed; Lock when another running game, or another RecordFile in this one,
  // holds it. name is UTF-8.
  static RecordFile Open(const std::filesystem::path& folder, std::string_view name);

  RecordFile(RecordFile&& other) noexcept = default;
  RecordFile& operator=(RecordFile&& other) noexcept = default;

  // Record n (from 1). Beyond the end of the file, or the missing part of a short last
  // record, reads as zero bytes. Throws DataFileError on a read failure.
  Record Get(int n) const;

  // Writes record n whole, growing the file when n lies beyond its end, and flushes it.
  // Throws DataFileError; a failed write never reports success.
  void Put(int n, const Record& record);

  // Called with n after each Put has flushed record n, before Put returns. Crash tests
  // throw from it to stop a save part-way, as a kill at that moment would.
  void OnFlushed(std::function<void(int n)> hook) { onFlushed_ = std::move(hook); }

  const std::filesystem::path& path() const { return path_; }

 private:
  RecordFile(std::filesystem::path path, std::unique_ptr<FileAccess> file)
      : path_(std::move(path)), file_(std::move(file)) {}

  std::filesystem::path path_;
  std::unique_ptr<FileAccess> file_;
  std::function<void(int n)> onFlushed_;
};

// How RecordFile::Open opens the platform's file (OpenLockedFile). Tests replace it for one
// scope to put a stand-in around each file opened, one that fails as a full disk does.
using FileOpener = std::function<std::unique_ptr<FileAccess>(const std::filesystem::path& path)>;
class ScopedFileOpener {
 public:
  explicit ScopedFileOpener(FileOpener opener);
  ~ScopedFileOpener();
  ScopedFileOpener(const ScopedFileOpener&) = delete;
  ScopedFileOpener& operator=(const ScopedFileOpener&) = delete;

 private:
  FileOpener previous_;
};

}  // namespace mogpon
