#pragma once
// The system's own error codes that the program words for the player (errno on POSIX,
// GetLastError() on Windows), each platform's in a file of its own
// (system_error_codes_posix.cpp, system_error_codes_windows.cpp).

#include <vector>

namespace mogpon::testing {

std::vector<int> WordedSystemErrorCodes();

// Those, no error at all (0) and a code the program does not word: what the messages of a
// failed file are tried with.
inline std::vector<int> SystemErrorCodesToTry() {
  std::vector<int> codes = WordedSystemErrorCodes();
  codes.insert(codes.end(), {0, 9999});
  return codes;
}

}  // namespace mogpon::testing
