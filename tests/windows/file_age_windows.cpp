/*
 * Opens the path for writing attributes only, sets a last write time reckoned from the system
 * clock, and throws filesystem_error with the Windows error code if either step fails.
 */
#include "file_age.h"

#include <windows.h>

#include <system_error>

namespace mogpon::testing {

void Backdate(const std::filesystem::path& path) {
  // Only with backup semantics does CreateFile open a folder.
  const HANDLE handle =
      ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    throw std::filesystem::filesystem_error("cannot open to backdate", path,
                                            {static_cast<int>(::GetLastError()), std::system_category()});
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  // Joins the two 32-bit halves, so that the subtraction borrows across them.
  ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
  time.QuadPart -= 36'000'000'000ULL;  // an hour, in 100 ns
  const FILETIME anHourAgo{time.LowPart, time.HighPart};
  // The null pointers leave the creation and access times unchanged.
  const bool set = ::SetFileTime(handle, nullptr, nullptr, &anHourAgo);
  // Read before CloseHandle, which may overwrite the thread's last error.
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (!set)
    throw std::filesystem::filesystem_error("cannot backdate", path, {static_cast<int>(error), std::system_category()});
}

}  // namespace mogpon::testing
