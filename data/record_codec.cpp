#include "record_codec.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include <iconv.h>

namespace mogpon {

namespace {

constexpr std::size_t kNameLength = FixedText20::kLength;
constexpr char16_t kReplacement = u'\uFFFD';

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
  thread_local Converter converter("CP932", "UTF-32LE");
  return converter;
}

Converter& FromCodePage() {
  thread_local Converter converter("UTF-16LE", "CP932");
  return converter;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code page form of one character (one or two bytes), or "?" when it has none.
std::size_t EncodeCharacter(char32_t c, std::uint8_t (&out)[8]) {
  if (c >= 0xD800 && c <= 0xDFFF) {  // half of a surrogate pair: not a character
    out[0] = '?';
    return 1;
  }
  const std::uint8_t utf32[4] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                 static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24)};
  const int length = ToCodePage().Convert(utf32, sizeof utf32, out, sizeof out);
  if (length <= 0) {
    out[0] = '?';
    return 1;
  }
  return static_cast<std::size_t>(length);
}

// Decodes bytes[0, length) as one character, appending it to chars; false when the code
// page has no character for them (errno EINVAL when they begin a longer sequence).
bool DecodeCharacter(const std::uint8_t* bytes, std::size_t length, std::u16string& chars) {
  std::uint8_t utf16[8];
  const int produced = FromCodePage().Convert(bytes, length, utf16, sizeof utf16);
  if (produced <= 0) {
    if (produced == 0) errno = EILSEQ;
    return false;
  }
  for (int i = 0; i + 1 < produced; i += 2)
    chars.push_back(static_cast<char16_t>(utf16[i] | (utf16[i + 1] << 8)));
  return true;
}

void PutInt16(RecordFile::Record& record, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<std::uint8_t>(bits);
  record[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

void PutInt32(RecordFile::Record& record, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void PutDouble(RecordFile::Record& record, std::size_t offset, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < 8; ++i) record[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int16_t GetInt16(const RecordFile::Record& record, std::size_t offset) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8)));
}

std::int32_t GetInt32(const RecordFile::Record& record, std::size_t offset) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(record[offset + i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

double GetDouble(const RecordFile::Record& record, std::size_t offset) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(record[offset + i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

void PutName(RecordFile::Record& record, const FixedText20& name) {
  const NameBytes bytes = EncodeName(name);
  std::copy(bytes.begin(), bytes.end(), record.begin());
}

FixedText20 GetName(const RecordFile::Record& record) {
  NameBytes bytes;
  std::copy(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(kNameLength), bytes.begin());
  return DecodeName(bytes);
}

// The character starting at chars[i] and how many UTF-16 units it takes.
std::pair<char32_t, std::size_t> CharacterAt(std::u16string_view chars, std::size_t i) {
  if (IsHighSurrogate(chars[i]) && i + 1 < chars.size() && IsLowSurrogate(chars[i + 1]))
    return {0x10000 + ((static_cast<char32_t>(chars[i]) - 0xD800) << 10) + (static_cast<char32_t>(chars[i + 1]) - 0xDC00),
            2};
  return {chars[i], 1};
}

}  // namespace

NameBytes EncodeName(const FixedText20& name) {
  NameBytes bytes;
  bytes.fill(' ');  // pads a form shorter than 20 bytes (a surrogate pair becomes one "?")
  const std::u16string& chars = name.Chars();
  std::size_t used = 0;
  for (std::size_t i = 0; i < chars.size();) {
    const auto [c, units] = CharacterAt(chars, i);
    std::uint8_t encoded[8];
    const std::size_t length = EncodeCharacter(c, encoded);
    // A character that does not fit whole is left out; its place stays a space, so the
    // field never ends in half of a double-byte character.
    if (used + length > kNameLength) break;
    std::copy(encoded, encoded + length, bytes.begin() + static_cast<std::ptrdiff_t>(used));
    used += length;
    i += units;
  }
  return bytes;
}

FixedText20 DecodeName(const NameBytes& bytes) {
  std::u16string chars;
  std::size_t i = 0;
  while (i < kNameLength) {
    if (DecodeCharacter(&bytes[i], 1, chars)) {
      i += 1;
      continue;
    }
    // A lead byte: the code page tells by asking for more input.
    if (errno == EINVAL && i + 1 < kNameLength) {
      if (DecodeCharacter(&bytes[i], 2, chars)) {
        i += 2;
        continue;
      }
      chars.push_back(kReplacement);
      // A pair with no character behind it is one error; an ASCII byte after a lead byte
      // is kept as itself, so a stray lead byte cannot swallow a letter.
      i += bytes[i + 1] < 0x80 ? 1 : 2;
      continue;
    }
    chars.push_back(kReplacement);
    i += 1;
  }
  return FixedText20::From(chars);
}

NameFit FitName(std::u16string_view text) {
  NameFit fit;
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, units] = CharacterAt(text, i);
    std::uint8_t encoded[8];
    const std::size_t length = EncodeCharacter(c, encoded);
    std::u16string back;
    const bool known = !(length == 1 && encoded[0] == '?' && c != U'?') && DecodeCharacter(encoded, length, back);
    if (!known) {
      fit.missing = c;
      return fit;
    }
    fit.kept += back;
    fit.bytes += length;
    i += units;
  }
  return fit;
}

RecordFile::Record EncodeUserRecord(const UserRecord& user) {
  RecordFile::Record record{};
  PutName(record, user.Name);
  PutInt16(record, 20, user.Games);
  PutInt16(record, 22, user.Average);
  PutInt16(record, 24, user.Hits);
  PutInt32(record, 26, user.Shots);
  return record;
}

UserRecord DecodeUserRecord(const RecordFile::Record& bytes) {
  UserRecord user;
  user.Name = GetName(bytes);
  user.Games = GetInt16(bytes, 20);
  user.Average = GetInt16(bytes, 22);
  user.Hits = GetInt16(bytes, 24);
  user.Shots = GetInt32(bytes, 26);
  return user;
}

RecordFile::Record EncodeScoreRecord(const ScoreRecord& score) {
  RecordFile::Record record{};
  PutName(record, score.Name);
  PutInt16(record, 20, score.Score);
  PutInt16(record, 22, score.TimeLimit);
  PutInt16(record, 24, score.SpeedLevel);
  PutDouble(record, 26, score.PlayDate);
  PutDouble(record, 34, score.PlayTime);
  return record;
}

ScoreRecord DecodeScoreRecord(const RecordFile::Record& bytes) {
  ScoreRecord score;
  score.Name = GetName(bytes);
  score.Score = GetInt16(bytes, 20);
  score.TimeLimit = GetInt16(bytes, 22);
  score.SpeedLevel = GetInt16(bytes, 24);
  score.PlayDate = GetDouble(bytes, 26);
  score.PlayTime = GetDouble(bytes, 34);
  return score;
}

}  // namespace mogpon
