/*
 * Converts between UTF-8 strings and paths through char8_t text, which the standard library reads
 * as UTF-8.
 */
#include "utf8_path.h"

namespace mogpon {

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace mogpon
