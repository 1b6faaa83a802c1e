/*
 * Loads a sound file into memory and walks its RIFF chunks, checking each chunk's declared size
 * against the bytes present. RiffChunk returns views into the caller's bytes, which must outlive
 * them.
 */
#include "audio/sound_file_bytes.h"

#include <fstream>
#include <system_error>

namespace mogpon {

namespace {

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // From the highest byte down: 10 01 00 00 in hex gives 0x110. The unsigned cast stops bytes from
  // 0x80 up from sign-extending.
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace

std::string ReadSoundFile(const std::filesystem::path& file, std::uintmax_t most) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {};
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > most) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::ifstream in(file, std::ios::binary);
  // A file that shrank since its size was taken fails the read; one that grew fails the peek.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size)) || in.peek() != std::char_traits<char>::eof())
    return {};
  return bytes;
}

std::optional<std::string_view> RiffChunk(std::string_view bytes, std::string_view form, std::string_view id) {
  if (bytes.size() < 12 || !bytes.starts_with("RIFF") || bytes.substr(8, 4) != form) return std::nullopt;
  for (std::size_t at = 12; at < bytes.size();) {
    if (bytes.size() - at < 8) return std::nullopt;
    const std::uint64_t size = LittleEndian32(bytes, at + 4);
    if (size > bytes.size() - at - 8) return std::nullopt;
    if (!id.empty() && bytes.substr(at, 4) == id) return bytes.substr(at + 8, static_cast<std::size_t>(size));
    // A 5-byte chunk advances 8 + 6 = 14. If the last padding byte is absent, this steps one past
    // the end and the loop just stops.
    at += 8 + static_cast<std::size_t>(size + (size & 1));
  }
  if (!id.empty()) return std::nullopt;
  return bytes.substr(bytes.size());
}

}  // namespace mogpon
