/*
 * Takes the file clock's now less an hour; a failure throws filesystem_error.
 */
#include "file_age.h"

#include <chrono>

namespace mogpon::testing {

void Backdate(const std::filesystem::path& path) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

}  // namespace mogpon::testing
