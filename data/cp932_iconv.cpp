// Code page 932 through glibc's iconv (part of libc, nothing more to link).
#include "cp932.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <iconv.h>

namespace mogpon::platform {

namespace {

// One iconv conversion, kept per thread (an iconv descriptor holds state and is not
// shared between threads). Each call converts one character from a fresh state.
class Converter {
 public:
  Converter(const char* to, const char* from) : descriptor_(::iconv_open(to, from)) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("no ") + from + " to " + to + " conversion: " + std::strerror(errno));
  }
  ~Converter() { ::iconv_close(descriptor_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of input into output; the number of bytes written, or -1 with errno
  // (EILSEQ: not convertible, EINVAL: an incomplete multibyte sequence).
  int Convert(const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output, std::size_t outputSize) {
    ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    // iconv's interface is not const-correct; it only reads the input.
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input));
    char* out = reinterpret_cast<char*>(output);
    std::size_t inLeft = inputLength;
    std::size_t outLeft = outputSize;
    if (::iconv(descriptor_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return -1;
    if (inLeft != 0) {
      errno = EINVAL;
      return -1;
    }
    return static_cast<int>(outputSize - outLeft);
  }

 private:
  iconv_t descriptor_;
};

Converter& ToCodePage() {
  thread_local Converter converter("CP932", "UTF-16LE");
  return converter;
}

Converter& FromCodePage() {
  thread_local Converter converter("UTF-16LE", "CP932");
  return converter;
}

}  // namespace

std::optional<Cp932Bytes> EncodeCp932(char16_t c) {
  const std::uint8_t utf16[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)};
  std::uint8_t out[8];
  const int length = ToCodePage().Convert(utf16, sizeof utf16, out, sizeof out);
  if (length < 1 || length > 2) return std::nullopt;
  Cp932Bytes bytes;
  bytes.length = static_cast<std::size_t>(length);
  for (std::size_t i = 0; i < bytes.length; ++i) bytes.bytes[i] = out[i];
  return bytes;
}

Cp932Decoded DecodeCp932(const std::uint8_t* bytes, std::size_t length, char16_t& c) {
  std::uint8_t utf16[8];
  const int produced = FromCodePage().Convert(bytes, length, utf16, sizeof utf16);
  if (produced == 2) {
    c = static_cast<char16_t>(utf16[0] | (utf16[1] << 8));
    return Cp932Decoded::Character;
  }
  return produced < 0 && errno == EINVAL ? Cp932Decoded::NeedsSecondByte : Cp932Decoded::Invalid;
}

}  // namespace mogpon::platform
