#pragma once
// The system's own error codes that the program words for the player (errno on POSIX,
// GetLastError() on Windows), and one it does not: each platform's in a file of its own
// (system_error_codes_posix.cpp, system_error_codes_windows.cpp).

#include <vector>

namespace mogpon::testing {

std::vector<int> WordedSystemErrorCodes();
inline constexpr int kUnwordedSystemErrorCode = 9999;

}  // namespace mogpon::testing
