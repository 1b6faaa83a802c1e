/*
 * Builds the GetLastError() list by value, with separate entries where Windows has several codes
 * for similar trouble, such as the two disk-full ones.
 */
#include "system_error_codes.h"

#include <windows.h>

namespace mogpon::testing {

std::vector<int> WordedSystemErrorCodes() {
  constexpr int kQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack
  // The ERROR_ macros are long constants; braces take them as int only because each value is known
  // at compile time and fits.
  return {ERROR_ACCESS_DENIED,       ERROR_SHARING_VIOLATION,
          ERROR_WRITE_PROTECT,       ERROR_DISK_FULL,
          ERROR_HANDLE_DISK_FULL,    kQuotaExceeded,
          ERROR_FILE_TOO_LARGE,      ERROR_CRC,
          ERROR_READ_FAULT,          ERROR_WRITE_FAULT,
          ERROR_IO_DEVICE,           ERROR_FILE_NOT_FOUND,
          ERROR_PATH_NOT_FOUND,      ERROR_DIRECTORY,
          ERROR_TOO_MANY_OPEN_FILES, ERROR_FILENAME_EXCED_RANGE,
          ERROR_BUFFER_OVERFLOW,     ERROR_CANT_RESOLVE_FILENAME,
          ERROR_LOCK_FAILED,         ERROR_NOT_LOCKED};
}

}  // namespace mogpon::testing
