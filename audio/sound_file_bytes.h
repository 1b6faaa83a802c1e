#pragma once
// A sound file's bytes, read whole and within a limit before any library sees them, and
// the little-endian sizes of its RIFF chunks.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace mogpon {

// The whole file; empty when it is no regular file, is larger than most bytes, or
// changed as it was read.
std::string ReadSoundFile(const std::filesystem::path& file, std::uintmax_t most);

// The four bytes at `at` (which the caller has checked are there), least significant first.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at);

}  // namespace mogpon
