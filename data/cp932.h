#pragma once
// One character to code page 932 (Shift-JIS as Windows has it) and back. The platform's own
// table does the work; where the tables of glibc and of Windows differ, the program's own
// rule decides, so that every platform writes the same bytes for a name and reads the same
// name from them.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace mogpon {

struct Cp932Bytes {
  std::uint8_t bytes[2] = {};
  std::size_t length = 0;  // 1 or 2
};

// The code page form of c, or nothing when the code page has no character for it.
std::optional<Cp932Bytes> EncodeCp932(char32_t c);

enum class Cp932Decoded { Character, NeedsSecondByte, Invalid };

// Decodes bytes[0, length) (length 1 or 2) as one character into c.
Cp932Decoded DecodeCp932(const std::uint8_t* bytes, std::size_t length, char16_t& c);

// The platform's table alone, one file per platform; the rule above is laid over it.
namespace platform {
std::optional<Cp932Bytes> EncodeCp932(char16_t c);
Cp932Decoded DecodeCp932(const std::uint8_t* bytes, std::size_t length, char16_t& c);
}  // namespace platform

}  // namespace mogpon
