// Record files through POSIX: flock for the lock, pread/pwrite, fdatasync for durability.
#include "platform_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/record_file.h"

namespace mogpon {

namespace {

using Operation = DataFileError::Operation;

DataFileError SystemError(const std::filesystem::path& file, Operation operation, int error) {
  return DataFileError(file, operation, SystemErrorReason(error), error);
}

bool IsSymbolicLink(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

class PosixFile final : public FileAccess {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  int Size(std::uint64_t& size) override {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return errno;
    size = static_cast<std::uint64_t>(status.st_size);
    return 0;
  }

  int ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t length, std::size_t& got) override {
    got = 0;
    while (got < length) {
      const ssize_t read = ::pread(fd_, bytes + got, length - got, static_cast<off_t>(offset + got));
      if (read < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (read == 0) break;  // the end of the file
      got += static_cast<std::size_t>(read);
    }
    return 0;
  }

  // A write that makes no progress counts as a full disk rather than looping for ever.
  int WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t length) override {
    std::size_t done = 0;
    while (done < length) {
      const ssize_t written = ::pwrite(fd_, bytes + done, length - done, static_cast<off_t>(offset + done));
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (written == 0) return ENOSPC;
      done += static_cast<std::size_t>(written);
    }
    return 0;
  }

  int Truncate(std::uint64_t size) override { return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno; }

  int Flush() override {
    while (::fdatasync(fd_) != 0)
      if (errno != EINTR) return errno;
    return 0;
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<FileAccess> OpenLockedFile(const std::filesystem::path& path) {
  // A file-size limit then shows up as a write error the player is told about, not a kill.
  static const bool toldNotKilled = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)toldNotKilled;
  // Non-blocking only for the open itself, so that a FIFO in the file's place cannot hang
  // the start-up; it is refused below. O_NOFOLLOW: a link in the file's place could make the
  // game write over a file elsewhere that whoever put it there chose.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    if (error == ELOOP && IsSymbolicLink(path))
      throw DataFileError(path, Operation::Open, std::string(DataFileError::kSymbolicLink));
    throw SystemError(path, Operation::Open, error);
  }
  auto file = std::make_unique<PosixFile>(fd);  // closes fd on every way out below

  struct stat status {};
  if (::fstat(fd, &status) != 0) throw SystemError(path, Operation::Open, errno);
  if (!S_ISREG(status.st_mode))
    throw DataFileError(path, Operation::Open, std::string(DataFileError::kNotARegularFile));
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) throw SystemError(path, Operation::Open, errno);

  // flock belongs to the open file description: another copy of the game, or a second
  // open in this one, is refused, while a closed or crashed copy leaves no stale lock.
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    if (errno == EWOULDBLOCK) throw DataFileError(path, Operation::Lock, std::string(DataFileError::kInUse));
    throw SystemError(path, Operation::Lock, errno);
  }
  return file;
}

std::string SystemErrorReason(int error) { return std::strerror(error); }

int FileTooLargeError() { return EFBIG; }

}  // namespace mogpon
