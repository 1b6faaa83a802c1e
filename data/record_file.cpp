#include "record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/file_lookup.h"

namespace mogpon {

namespace {

const char* VerbOf(DataFileError::Operation operation) {
  switch (operation) {
    case DataFileError::Operation::Open: return "open";
    case DataFileError::Operation::Lock: return "lock";
    case DataFileError::Operation::Read: return "read";
    case DataFileError::Operation::Write: return "write";
  }
  return "use";
}

std::string MessageOf(const std::filesystem::path& file, DataFileError::Operation operation,
                      const std::string& reason) {
  return "cannot " + std::string(VerbOf(operation)) + " " + file.string() + ": " + reason;
}

DataFileError SystemError(const std::filesystem::path& file, DataFileError::Operation operation, int error) {
  return DataFileError(file, operation, std::strerror(error), error);
}

off_t OffsetOf(const std::filesystem::path& file, int n, DataFileError::Operation operation) {
  if (n < 1)
    throw DataFileError(file, operation, "no record " + std::to_string(n) + " (records are numbered from 1)");
  return static_cast<off_t>(n - 1) * static_cast<off_t>(RecordFile::kRecordLength);
}

// pwrite until every byte is down; false with errno set on failure. A write that makes
// no progress counts as a full disk rather than looping for ever.
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t length, off_t offset) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t written = ::pwrite(fd, bytes + done, length - done, offset + static_cast<off_t>(done));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool SyncData(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

DataFileError::DataFileError(std::filesystem::path file, Operation operation, std::string reason, int systemError)
    : std::runtime_error(MessageOf(file, operation, reason)),
      file_(std::move(file)),
      operation_(operation),
      reason_(std::move(reason)),
      systemError_(systemError) {}

RecordFile RecordFile::Open(const std::filesystem::path& folder, std::string_view name) {
  // The path is kept absolute, so that a message about the file says which folder it is in.
  std::error_code ignored;
  std::filesystem::path where = std::filesystem::absolute(folder.empty() ? "." : folder, ignored);
  if (where.empty()) where = folder;
  where = where.lexically_normal();
  std::filesystem::path path = FindIgnoringCase(where, name).value_or(where / std::string(name));

  // Non-blocking only for the open itself, so that a FIFO in the file's place cannot hang
  // the start-up; it is refused below.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw SystemError(path, DataFileError::Operation::Open, errno);
  RecordFile file(path, fd);  // closes fd on every way out below

  struct stat status {};
  if (::fstat(fd, &status) != 0) throw SystemError(path, DataFileError::Operation::Open, errno);
  if (!S_ISREG(status.st_mode)) throw DataFileError(path, DataFileError::Operation::Open, "not a regular file");
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    throw SystemError(path, DataFileError::Operation::Open, errno);

  // flock belongs to the open file description: another copy of the game, or a second
  // open in this one, is refused, while a closed or crashed copy leaves no stale lock.
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    if (errno == EWOULDBLOCK)
      throw DataFileError(path, DataFileError::Operation::Lock, "in use by another running game");
    throw SystemError(path, DataFileError::Operation::Lock, errno);
  }
  return file;
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), onFlushed_(std::move(other.onFlushed_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    onFlushed_ = std::move(other.onFlushed_);
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

RecordFile::Record RecordFile::Get(int n) const {
  const off_t offset = OffsetOf(path_, n, DataFileError::Operation::Read);
  Record record{};
  std::size_t done = 0;
  while (done < kRecordLength) {
    const ssize_t got = ::pread(fd_, record.data() + done, kRecordLength - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw SystemError(path_, DataFileError::Operation::Read, errno);
    }
    if (got == 0) break;  // end of file: the rest stays zero
    done += static_cast<std::size_t>(got);
  }
  return record;
}

void RecordFile::Put(int n, const Record& record) {
  const off_t offset = OffsetOf(path_, n, DataFileError::Operation::Write);
  struct stat status {};
  if (::fstat(fd_, &status) != 0) throw SystemError(path_, DataFileError::Operation::Write, errno);
  const off_t oldSize = status.st_size;
  const off_t end = offset + static_cast<off_t>(kRecordLength);
  // What the record held before, so that a failed write can be taken back whole.
  const Record old = offset < oldSize ? Get(n) : Record{};

  if (!WriteAll(fd_, record.data(), kRecordLength, offset)) {
    const int error = errno;
    if (offset < oldSize)
      (void)WriteAll(fd_, old.data(), static_cast<std::size_t>(std::min(end, oldSize) - offset), offset);
    if (end > oldSize) (void)::ftruncate(fd_, oldSize);
    (void)SyncData(fd_);
    throw SystemError(path_, DataFileError::Operation::Write, error);
  }
  if (!SyncData(fd_)) throw SystemError(path_, DataFileError::Operation::Write, errno);
  if (onFlushed_) onFlushed_(n);
}

}  // namespace mogpon
