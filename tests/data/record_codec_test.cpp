// Records and names come out byte for byte as the data files hold them, and any 20 bytes
// read back as a name without a crash.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/record_codec.h"
#include "data_test_support.h"

namespace mogpon {
namespace {

using testing::FromHex;
using testing::RecordFromHex;
using testing::ToHex;

std::u16string Padded(std::u16string text) {
  text.resize(FixedText20::kLength, u' ');
  return text;
}

NameBytes NameFromHex(std::string_view hex) {
  NameBytes bytes;
  bytes.fill(' ');
  const auto parsed = FromHex(hex);
  std::copy(parsed.begin(), parsed.end(), bytes.begin());
  return bytes;
}

std::string Repeat(std::string_view hex, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += hex;
  return repeated;
}

TEST(RecordCodec, NamesOnDiskAndBack) {
  // text: the name in memory; hex: its first bytes on disk (spaces follow); back: what reads back.
  const struct {
    std::u16string text;
    std::string hex;
    std::u16string back;
  } cases[] = {
      {u"XYZ", "58595a" + Repeat("20", 17), u"XYZ"},
      {u"モグポン", "8382 834f 837c 8393", u"モグポン"},
      {u"ﾓｸﾞﾎﾟﾝ", "d3 b8 de ce df dd", u"ﾓｸﾞﾎﾟﾝ"},
      // Twelve double-byte characters: the first ten fill the 20 bytes.
      {u"あいうえおかきくけこさし", "82a0 82a2 82a4 82a6 82a8 82a9 82ab 82ad 82af 82b1", u"あいうえおかきくけこ"},
      // 21 bytes: the 20th is the lead byte of こ; a space takes its place.
      {u"Aあいうえおかきくけこ", "41 82a0 82a2 82a4 82a6 82a8 82a9 82ab 82ad 82af 20", u"Aあいうえおかきくけ"},
      // Characters code page 932 lacks; an emoji (a surrogate pair) is one "?", and the
      // field keeps 20 bytes by padding with a space.
      {u"€uro", "3f 75 72 6f", u"?uro"},
      {u"é!", "3f 21", u"?!"},
      {u"\U0001F600!", "3f 21", u"?!"},
      {std::u16string(1, u'\xD800') + u"x", "3f 78", u"?x"},
      {u"\uFFFD", "3f", u"?"},
      // NEC specials, IBM extensions and the user-defined area are in the code page.
      {u"①髙﨑", "8740 fbfc fab1", u"①髙﨑"},
      {u"\uE000\uE757", "f040 f9fc", u"\uE000\uE757"},
      // glibc writes the yen sign and overline as 0x5C and 0x7E, which read as \ and ~.
      {u"¥1‾", "5c 31 7e", u"\\1~"},
  };
  for (const auto& c : cases) {
    const NameBytes bytes = EncodeName(FixedText20::From(c.text));
    EXPECT_EQ(ToHex(bytes), ToHex(NameFromHex(c.hex))) << ToHex(FromHex(c.hex));
    EXPECT_EQ(DecodeName(bytes).Chars(), Padded(c.back)) << ToHex(bytes);
  }
}

TEST(RecordCodec, AnyBytesDecodeToTwentyCharacters) {
  // hex: the field's first bytes (spaces follow); text: what the field reads as.
  const struct {
    std::string hex;
    std::u16string text;
  } cases[] = {
      // A record beyond the end of a file: NUL characters, an empty-looking name.
      {Repeat("00", 20), std::u16string(20, u'\0')},
      {"41 00 42" + Repeat("00", 17), std::u16string(u"A\0B", 3) + std::u16string(17, u'\0')},
      // Bytes that are no character in code page 932, alone.
      {"80 a0 fd fe ff", Padded(u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD")},
      // Half-width katakana are single bytes.
      {"a1 df", Padded(u"｡ﾟ")},
      // A lead byte with no trail byte left in the field.
      {Repeat("20", 19) + "82", std::u16string(19, u' ') + u"\uFFFD"},
      // A lead byte before an ASCII byte that is no trail byte keeps the letter...
      {"81 20 41", Padded(u"\uFFFD A")},
      // ...and before an unassigned ASCII trail byte too.
      {"85 41", Padded(u"\uFFFDA")},
      // An unassigned pair with a non-ASCII trail byte is one error.
      {"85 9f 41", Padded(u"\uFFFDA")},
      {"81 ff 41", Padded(u"\uFFFDA")},
      // NEC-selected IBM extensions read as the same characters as the IBM codes.
      {"ed40 fa5c", Padded(u"纊纊")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeName(NameFromHex(c.hex)).Chars(), c.text) << c.hex;
  }
}

// A name that fits comes back from the field exactly as kept; one that does not says why.
TEST(RecordCodec, NameFitTellsWhatTheFieldGivesBack) {
  const struct {
    std::u16string text;
    std::u16string kept;  // what the field gives back, up to a missing character
    std::size_t bytes;
    std::optional<char32_t> missing;
    bool fits;
  } cases[] = {
      {u"", u"", 0, {}, true},
      {u"Taro", u"Taro", 4, {}, true},
      {u"ABCDEFGHIJKLMNOPQRST", u"ABCDEFGHIJKLMNOPQRST", 20, {}, true},
      {u"ABCDEFGHIJKLMNOPQRSTU", u"ABCDEFGHIJKLMNOPQRSTU", 21, {}, false},
      {u"すーぱーもぐらたたき", u"すーぱーもぐらたたき", 20, {}, true},
      {u"すーぱーもぐらたたきの", u"すーぱーもぐらたたきの", 22, {}, false},
      {u"ｽｰﾊﾟｰﾓｸﾞﾗﾀﾀｷﾉﾒｲｼﾞﾝｻﾏ", u"ｽｰﾊﾟｰﾓｸﾞﾗﾀﾀｷﾉﾒｲｼﾞﾝｻﾏ", 20, {}, true},
      // A double-byte character over byte 20.
      {u"ABCDEFGHIJKLMNOPQRSあ", u"ABCDEFGHIJKLMNOPQRSあ", 21, {}, false},
      {u"ABCDEFGHIJKLMNOPQRあ", u"ABCDEFGHIJKLMNOPQRあ", 20, {}, true},
      // Characters the code page lacks: the first is named.
      {u"José Zoë", u"Jos", 3, U'é', false},
      {u"𠮷野家", u"", 0, U'\U00020BB7', false},
      {u"€", u"", 0, U'€', false},
      {std::u16string(1, u'\xD800'), u"", 0, U'\xD800', false},
      {u"?", u"?", 1, {}, true},
      // Kept as a look-alike: the wave dash and the minus sign as their full-width forms,
      // the yen sign as the backslash that shares its byte.
      {u"〜−¥", u"～－\\", 5, {}, true},
      {u"①髙﨑", u"①髙﨑", 6, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
    const NameFit fit = FitName(c.text);
    EXPECT_EQ(fit.kept, c.kept);
    EXPECT_EQ(fit.bytes, c.bytes);
    EXPECT_EQ(fit.missing, c.missing);
    EXPECT_EQ(fit.Fits(), c.fits);
    // What fits is stored whole and reads back as kept, padded to 20 characters.
    if (fit.Fits()) {
      EXPECT_EQ(DecodeName(EncodeName(FixedText20::From(fit.kept))).Chars(), Padded(fit.kept));
    }
  }
}

TEST(RecordCodec, UserRecordFixture) {
  UserRecord user;
  user.Name = FixedText20::From(u"モグポン");
  user.Games = 3;
  user.Average = 45;
  user.Hits = -2;
  user.Shots = 100000;
  const RecordFile::Record bytes = RecordFromHex(
      "8382834f837c8393 202020202020202020202020"  // Name
      "0300"                                       // Games
      "2d00"                                       // Average
      "feff"                                       // Hits
      "a0860100");                                 // Shots, then 98 bytes of zero filler
  EXPECT_EQ(ToHex(EncodeUserRecord(user)), ToHex(bytes));
  EXPECT_EQ(DecodeUserRecord(bytes), user);
}

TEST(RecordCodec, ScoreRecordFixture) {
  ScoreRecord score;
  score.Name = FixedText20::From(u"XYZ");
  score.Score = 112;
  score.TimeLimit = 30;
  score.SpeedLevel = 12;
  score.PlayDate = 45000;                                 // 15 March 2023
  score.PlayTime = (11 * 3600 + 45 * 60 + 18) / 86400.0;  // 11:45:18, 0.48979166...
  const RecordFile::Record bytes = RecordFromHex(
      "58595a 2020202020202020202020202020202020"  // Name
      "7000"                                       // Score
      "1e00"                                       // TimeLimit
      "0c00"                                       // SpeedLevel
      "0000000000f9e540"                           // PlayDate
      "59f28b25bf58df3f");                         // PlayTime, then 86 bytes of zero filler
  EXPECT_EQ(ToHex(EncodeScoreRecord(score)), ToHex(bytes));
  EXPECT_EQ(DecodeScoreRecord(bytes), score);
}

TEST(RecordCodec, ReadersIgnoreTheFiller) {
  UserRecord user;
  user.Name = FixedText20::From(u"XYZ");
  user.Shots = -1;
  RecordFile::Record bytes = EncodeUserRecord(user);
  for (std::size_t i = 30; i < bytes.size(); ++i) bytes[i] = 0xA5;
  EXPECT_EQ(DecodeUserRecord(bytes), user);

  ScoreRecord score;
  score.PlayDate = -1.5;
  RecordFile::Record scoreBytes = EncodeScoreRecord(score);
  for (std::size_t i = 42; i < scoreBytes.size(); ++i) scoreBytes[i] = 0xFF;
  EXPECT_EQ(DecodeScoreRecord(scoreBytes), score);
}

}  // namespace
}  // namespace mogpon
