#include "cp932.h"

namespace mogpon {

namespace {

// Characters whose bytes the tables disagree on. glibc keeps these; Windows maps the yen
// sign only by best fit and has none for the others, so a name typed with them on Linux
// would be written as "?" there.
struct Pinned {
  char32_t c;
  Cp932Bytes bytes;
};
constexpr Pinned kPinned[] = {
    {U'\u00A5', {{0x5C}, 1}},        // ¥ as the backslash byte, which Japanese fonts draw as ¥
    {U'\u203E', {{0x7E}, 1}},        // ‾ as the tilde byte, drawn as an overline
    {U'\u301C', {{0x81, 0x60}, 2}},  // 〜 as the full-width tilde's code
    {U'\u2212', {{0x81, 0x7C}, 2}},  // − as the full-width minus's code
};

// Byte 0x80 is no character of code page 932 (Windows reads it as U+0080).
constexpr std::uint8_t kNoCharacter = 0x80;

}  // namespace

std::optional<Cp932Bytes> EncodeCp932(char32_t c) {
  for (const Pinned& pinned : kPinned)
    if (pinned.c == c) return pinned.bytes;
  if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;  // beyond the code page, or half a pair
  return platform::EncodeCp932(static_cast<char16_t>(c));
}

Cp932Decoded DecodeCp932(const std::uint8_t* bytes, std::size_t length, char16_t& c) {
  if (bytes[0] == kNoCharacter) return Cp932Decoded::Invalid;
  return platform::DecodeCp932(bytes, length, c);
}

}  // namespace mogpon
