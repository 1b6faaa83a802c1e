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
    {U'\u00A2', {{0x81, 0x91}, 2}},  // ¢ as the full-width cent's code
    {U'\u00A3', {{0x81, 0x92}, 2}},  // £ as the full-width pound's code
    {U'\u00AC', {{0x81, 0xCA}, 2}},  // ¬ as the full-width not sign's code
    {U'\u2014', {{0x81, 0x5C}, 2}},  // — as the code of the dash
    {U'\u2016', {{0x81, 0x61}, 2}},  // ‖ as the code of the double bar
};

// Characters Windows writes as single bytes that glibc, and the code page as it is
// documented, has no character for.
constexpr char32_t kAbsent[] = {U'\u0080', U'\uF8F0', U'\uF8F1', U'\uF8F2', U'\uF8F3'};

// Byte 0x80 is no character of code page 932 (Windows reads it as U+0080).
constexpr std::uint8_t kNoCharacter = 0x80;

}  // namespace

std::optional<Cp932Bytes> EncodeCp932(char32_t c) {
  for (const Pinned& pinned : kPinned)
    if (pinned.c == c) return pinned.bytes;
  for (const char32_t absent : kAbsent)
    if (absent == c) return std::nullopt;
  if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;  // beyond the code page, or half a pair
  return platform::EncodeCp932(static_cast<char16_t>(c));
}

Cp932Decoded DecodeCp932(const std::uint8_t* bytes, std::size_t length, char16_t& c) {
  if (bytes[0] == kNoCharacter) return Cp932Decoded::Invalid;
  return platform::DecodeCp932(bytes, length, c);
}

}  // namespace mogpon
