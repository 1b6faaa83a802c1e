// Code page 932 through Windows' own table. No best fit: a character the code page lacks is
// missing, not written as a look-alike; invalid bytes are refused, not guessed.
#include "cp932.h"

#include <windows.h>

namespace mogpon::platform {

namespace {
constexpr UINT kCodePage = 932;
}

std::optional<Cp932Bytes> EncodeCp932(char16_t c) {
  const wchar_t wide = static_cast<wchar_t>(c);
  char out[4];
  BOOL usedDefault = FALSE;
  const int length =
      ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, out, sizeof out, nullptr, &usedDefault);
  if (usedDefault || length < 1 || length > 2) return std::nullopt;
  Cp932Bytes bytes;
  bytes.length = static_cast<std::size_t>(length);
  for (std::size_t i = 0; i < bytes.length; ++i) bytes.bytes[i] = static_cast<std::uint8_t>(out[i]);
  return bytes;
}

Cp932Decoded DecodeCp932(const std::uint8_t* bytes, std::size_t length, char16_t& c) {
  if (length == 1 && ::IsDBCSLeadByteEx(kCodePage, bytes[0])) return Cp932Decoded::NeedsSecondByte;
  wchar_t wide[2];
  const int produced = ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                                             static_cast<int>(length), wide, 2);
  if (produced != 1) return Cp932Decoded::Invalid;
  c = static_cast<char16_t>(wide[0]);
  return Cp932Decoded::Character;
}

}  // namespace mogpon::platform
