// Record files through Win32: LockFileEx for the lock, positioned ReadFile/WriteFile,
// FlushFileBuffers for durability.
#include "platform_file.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "data/record_file.h"

namespace mogpon {

namespace {

using Operation = DataFileError::Operation;

DataFileError SystemError(const std::filesystem::path& file, Operation operation, DWORD error) {
  return DataFileError(file, operation, SystemErrorReason(static_cast<int>(error)), static_cast<int>(error));
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// Windows locks are mandatory: a locked byte of the records would refuse our own reads to
// any other handle. The lock is on one byte far beyond any record instead, which no read or
// write ever touches; holding it is what says "in use".
constexpr std::uint64_t kLockOffset = 0x7FFFFFFFFFFFFFFEull;

constexpr int kChunk = 1 << 20;

class WindowsFile final : public FileAccess {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  ~WindowsFile() override { ::CloseHandle(handle_); }
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  int Size(std::uint64_t& size) override {
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(handle_, &length)) return static_cast<int>(::GetLastError());
    size = static_cast<std::uint64_t>(length.QuadPart);
    return 0;
  }

  int ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t length, std::size_t& got) override {
    got = 0;
    while (got < length) {
      OVERLAPPED where = At(offset + got);
      DWORD read = 0;
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(length - got, kChunk));
      if (!::ReadFile(handle_, bytes + got, asked, &read, &where)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        return static_cast<int>(error);
      }
      if (read == 0) break;
      got += read;
    }
    return 0;
  }

  int WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t length) override {
    std::size_t done = 0;
    while (done < length) {
      OVERLAPPED where = At(offset + done);
      DWORD written = 0;
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(length - done, kChunk));
      if (!::WriteFile(handle_, bytes + done, asked, &written, &where)) return static_cast<int>(::GetLastError());
      if (written == 0) return ERROR_DISK_FULL;
      done += written;
    }
    return 0;
  }

  int Truncate(std::uint64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end)
               ? 0
               : static_cast<int>(::GetLastError());
  }

  int Flush() override { return ::FlushFileBuffers(handle_) ? 0 : static_cast<int>(::GetLastError()); }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<FileAccess> OpenLockedFile(const std::filesystem::path& path) {
  // Every kind of sharing is allowed, so that a second copy reaches the lock below and is
  // told the files are in use, as on other systems, rather than failing to open them.
  const HANDLE handle =
      ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());  // of a link itself, not what it points to
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      throw DataFileError(path, Operation::Open, std::string(DataFileError::kSymbolicLink));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      throw SystemError(path, Operation::Open, ERROR_DIRECTORY);
    throw SystemError(path, Operation::Open, error);
  }
  auto file = std::make_unique<WindowsFile>(handle);  // closes the handle on every way out below

  // Opened as the reparse point itself, a link is seen and refused here, never followed.
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) throw SystemError(path, Operation::Open, ::GetLastError());
  if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    throw DataFileError(path, Operation::Open, std::string(DataFileError::kSymbolicLink));
  if (::GetFileType(handle) != FILE_TYPE_DISK || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    throw DataFileError(path, Operation::Open, std::string(DataFileError::kNotARegularFile));

  OVERLAPPED where = At(kLockOffset);
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
      throw DataFileError(path, Operation::Lock, std::string(DataFileError::kInUse));
    throw SystemError(path, Operation::Lock, error);
  }
  return file;
}

std::string SystemErrorReason(int error) {
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason(text ? text : L"", length);
  if (text) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.'))
    reason.pop_back();
  if (reason.empty()) return "error " + std::to_string(error);
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()), utf8.data(), size, nullptr,
                        nullptr);
  return utf8;
}

int FileTooLargeError() { return ERROR_FILE_TOO_LARGE; }

}  // namespace mogpon
