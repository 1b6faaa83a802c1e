#pragma once
// The byte layouts of the two record types and of names on disk. Little-endian integers,
// binary64 dates, names as 20 bytes of code page 932 (Shift-JIS); filler written as zeros.
//
// UserRecord:  Name 0..19, Games 20, Average 22, Hits 24 (int16), Shots 26 (int32).
// ScoreRecord: Name 0..19, Score 20, TimeLimit 22, SpeedLevel 24 (int16),
//              PlayDate 26, PlayTime 34 (binary64).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/record_file.h"
#include "game/records.h"

namespace mogpon {

using NameBytes = std::array<std::uint8_t, FixedText20::kLength>;

// The 20 characters in code page 932, cut to 20 bytes without splitting a double-byte
// character (a space takes the place of a lone lead byte). A character the code page
// cannot hold is written as "?".
NameBytes EncodeName(const FixedText20& name);

// 20 bytes of code page 932 back to 20 characters, padded with spaces. Invalid sequences
// read as U+FFFD; NUL bytes read as NUL characters (an empty-looking name).
FixedText20 DecodeName(const NameBytes& bytes);

// Whether a text given for a name comes back from the name field as given: every
// character one the code page has, 20 bytes in all. The name box takes only such texts,
// so that a name never changes between the box and the next start.
struct NameFit {
  static constexpr std::size_t kBytes = FixedText20::kLength;

  // The text as the field gives it back. Each character reads back as the code page
  // keeps it, and a few are kept as a look-alike (the wave dash 〜 as the full-width
  // tilde ～, the yen sign ¥ as \): those stand here as what will be read.
  std::u16string kept;
  std::size_t bytes = 0;            // the code page form's length
  std::optional<char32_t> missing;  // the first character the code page lacks

  bool Fits() const { return !missing && bytes <= kBytes; }
  std::size_t BytesLeft() const { return bytes < kBytes ? kBytes - bytes : 0; }
};
NameFit FitName(std::u16string_view text);

RecordFile::Record EncodeUserRecord(const UserRecord& user);
UserRecord DecodeUserRecord(const RecordFile::Record& bytes);
RecordFile::Record EncodeScoreRecord(const ScoreRecord& score);
ScoreRecord DecodeScoreRecord(const RecordFile::Record& bytes);

}  // namespace mogpon
