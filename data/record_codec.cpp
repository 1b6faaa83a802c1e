/*
 * Turns user and score records into 128-byte blocks and back, and tells whether a text survives
 * being kept as a name. The encoders start from a zeroed block, put the name in its first 20 bytes
 * and the numbers at fixed offsets after it; the decoders read the same offsets, so a change to
 * one side needs the same change to the other. Names go through the code page one character at a
 * time, and no state is kept between calls.
 */
#include "record_codec.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>

#include "data/cp932.h"

namespace mogpon {

namespace {

constexpr std::size_t kNameLength = FixedText20::kLength;
constexpr char16_t kReplacement = u'\uFFFD';

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code page form of one character (one or two bytes), or "?" when it has none.
Cp932Bytes EncodeCharacter(char32_t c) { return EncodeCp932(c).value_or(Cp932Bytes{{'?'}, 1}); }

// The value is split by shifts, so the low byte comes first whatever the host's byte order: -2 is
// 0xFFFE and is stored as FE FF.
void PutInt16(RecordFile::Record& record, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<std::uint8_t>(bits);
  record[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

void PutInt32(RecordFile::Record& record, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The bits are copied unchanged, with no rounding: 1.0 is stored as 00 00 00 00 00 00 F0 3F.
void PutDouble(RecordFile::Record& record, std::size_t offset, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < 8; ++i) record[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int16_t GetInt16(const RecordFile::Record& record, std::size_t offset) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8)));
}

std::int32_t GetInt32(const RecordFile::Record& record, std::size_t offset) {
  std::uint32_t bits = 0;
  // Each byte is widened before the shift, since one promoted to int and shifted by 24 could reach
  // the sign bit.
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
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and takes 2 units. A surrogate
  // without its partner is returned as it stands and takes 1, so a caller's loop moves on either
  // way.
  if (IsHighSurrogate(chars[i]) && i + 1 < chars.size() && IsLowSurrogate(chars[i + 1]))
    return {0x10000 + ((static_cast<char32_t>(chars[i]) - 0xD800) << 10) +
                (static_cast<char32_t>(chars[i + 1]) - 0xDC00),
            2};
  return {chars[i], 1};
}

}  // namespace

NameBytes EncodeName(const FixedText20& name) {
  NameBytes bytes;
  bytes.fill(' ');  // pads a form shorter than 20 bytes (a surrogate pair becomes one "?")
  const std::u16string& chars = name.Chars();
  std::size_t used = 0;
  // i counts UTF-16 units and used counts bytes, so they advance separately. After 19 one-byte
  // characters a two-byte one would end at 21: the loop stops there, and later characters are
  // dropped even if they would fit.
  for (std::size_t i = 0; i < chars.size();) {
    const auto [c, units] = CharacterAt(chars, i);
    const Cp932Bytes encoded = EncodeCharacter(c);
    const std::size_t length = encoded.length;
    // A character that does not fit whole is left out; its place stays a space, so the
    // field never ends in half of a double-byte character.
    if (used + length > kNameLength) break;
    std::copy(encoded.bytes, encoded.bytes + length, bytes.begin() + static_cast<std::ptrdiff_t>(used));
    used += length;
    i += units;
  }
  return bytes;
}

FixedText20 DecodeName(const NameBytes& bytes) {
  std::u16string chars;
  std::size_t i = 0;
  while (i < kNameLength) {
    char16_t c = 0;
    // Each byte is first tried alone. A lead byte in the last position has no partner, so it
    // becomes U+FFFD at the foot of the loop and bytes[20] is not read.
    Cp932Decoded decoded = DecodeCp932(&bytes[i], 1, c);
    if (decoded == Cp932Decoded::Character) {
      chars.push_back(c);
      i += 1;
      continue;
    }
    // A lead byte: the code page tells by asking for more input.
    if (decoded == Cp932Decoded::NeedsSecondByte && i + 1 < kNameLength) {
      if (DecodeCp932(&bytes[i], 2, c) == Cp932Decoded::Character) {
        chars.push_back(c);
        i += 2;
        continue;
      }
      // 81 20 gives U+FFFD and then a space, while 81 FF gives a single U+FFFD.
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

// Unlike EncodeName, this does not stop at 20 bytes: the count runs on, so that Fits can turn down
// a text that is too long. At the first character that does not encode and decode again it
// returns, with kept and bytes covering just the text before it.
NameFit FitName(std::u16string_view text) {
  NameFit fit;
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, units] = CharacterAt(text, i);
    const auto encoded = EncodeCp932(c);
    char16_t back = 0;
    if (!encoded || DecodeCp932(encoded->bytes, encoded->length, back) != Cp932Decoded::Character) {
      fit.missing = c;
      return fit;
    }
    fit.kept += back;
    fit.bytes += encoded->length;
    i += units;
  }
  return fit;
}

// The numbers end at byte 29; the rest stays zero, whatever the record on disk held there before.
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

// A record beyond the end of the file arrives as zeros and decodes to a name of NUL characters
// with every number 0.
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
