#pragma once
// Reading and writing whole numbers in the byte orders of the files the sound reads: RIFF
// (soundfonts, wrapped MIDI) keeps them little-endian, standard MIDI files big-endian.

#include <cstddef>
#include <cstdint>

namespace mogpon {

// The `bytes`-byte number at p, least significant byte first (bytes at most 4).
inline std::uint32_t ReadLittleEndian(const void* p, int bytes = 4) {
  const auto* u = static_cast<const unsigned char*>(p);
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | u[i];
  return value;
}

// The `bytes`-byte number at p, most significant byte first (bytes at most 4).
inline std::uint32_t ReadBigEndian(const void* p, int bytes = 4) {
  const auto* u = static_cast<const unsigned char*>(p);
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | u[i];
  return value;
}

// Writes value at p as `bytes` bytes, least significant first.
inline void WriteLittleEndian(void* p, std::uint32_t value, int bytes = 4) {
  auto* u = static_cast<unsigned char*>(p);
  for (int i = 0; i < bytes; ++i) u[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace mogpon
