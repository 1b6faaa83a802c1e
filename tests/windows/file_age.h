#pragma once
// Gives a file or a folder a last change an hour past, as a player's files long in place
// have. The standard library's last_write_time cannot on Windows, whose C runtime opens no
// folder to set its times: each platform's way is in a file of its own (file_age_posix.cpp,
// file_age_windows.cpp).

#include <filesystem>

namespace mogpon::testing {

void Backdate(const std::filesystem::path& path);

}  // namespace mogpon::testing
