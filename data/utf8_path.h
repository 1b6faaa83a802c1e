#pragma once
// Paths to and from UTF-8 text. The program's names are UTF-8 everywhere; a path made from a
// narrow string would be read in the ANSI code page on Windows, so paths are made and told
// only through these.

#include <filesystem>
#include <string>
#include <string_view>

namespace mogpon {

std::filesystem::path PathFromUtf8(std::string_view text);

// The path as UTF-8 (on POSIX its bytes as they are, which need not be valid UTF-8).
std::string Utf8Of(const std::filesystem::path& path);

}  // namespace mogpon
