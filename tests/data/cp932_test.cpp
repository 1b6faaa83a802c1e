// Code page 932 comes out the same on every platform: the program's rule where glibc's and
// Windows' tables differ, and the same bytes for every character and the same character
// for every byte pair, whichever table is under it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/cp932.h"
#include "data_test_support.h"

namespace mogpon {
namespace {

using testing::ToHex;

// glibc's table under the program's rule, summed up: how many characters and byte
// sequences it knows, and a digest of what it gives for each.
constexpr int kEncodableCharacters = 9406;
constexpr std::uint64_t kEncodingDigest = 824225625147473485ull;
constexpr int kDecodableSequences = 9795;
constexpr std::uint64_t kDecodingDigest = 399173484228231565ull;

std::string EncodedHex(char32_t c) {
  const auto bytes = EncodeCp932(c);
  return bytes ? ToHex(bytes->bytes, bytes->length) : "none";
}

// FNV-1a, to sum up a whole table in one figure.
class Digest {
 public:
  void Add(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      hash_ ^= (value >> (8 * i)) & 0xFF;
      hash_ *= 0x100000001B3ull;
    }
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

TEST(Cp932, WhereTheTablesDifferTheProgramsRuleDecides) {
  const struct {
    char32_t c;
    const char* hex;
  } cases[] = {
      {U'\u00A5', "5c"},                                               // ¥: Windows only by best fit
      {U'\u203E', "7e"},                                               // ‾
      {U'\u301C', "8160"},                                             // 〜: Windows has none
      {U'\u2212', "817c"},                                             // −: Windows has none
      {U'\uFF5E', "8160"},                                             // ～, which 〜 reads back as
      {U'\uFF0D', "817c"},                                             // －
      {U'\\', "5c"},           {U'~', "7e"},     {U'\u00A2', "8191"},  // ¢: Windows has none
      {U'\u00AC', "81ca"},                                             // ¬: Windows has none
      {U'\u2014', "815c"},                                             // —: Windows has none
      {U'\u00C5', "none"},                                             // Å: no best fit on Windows either
      {U'\u0080', "none"},                                             // Windows: 0x80
      {U'\uF8F0', "none"},                                             // Windows: 0xA0
      {U'\U0001F600', "none"}, {0xD800, "none"},                       // half of a surrogate pair
  };
  for (const auto& c : cases) EXPECT_EQ(EncodedHex(c.c), c.hex) << std::hex << static_cast<std::uint32_t>(c.c);

  const std::uint8_t stray = 0x80;  // Windows reads it as U+0080
  char16_t c = 0;
  EXPECT_EQ(DecodeCp932(&stray, 1, c), Cp932Decoded::Invalid);
}

TEST(Cp932, LeadBytesAskForASecond) {
  const struct {
    std::uint8_t first;
    Cp932Decoded decoded;
  } cases[] = {
      {0x41, Cp932Decoded::Character},       {0xB1, Cp932Decoded::Character},  // A, half-width ｱ
      {0x81, Cp932Decoded::NeedsSecondByte}, {0x9F, Cp932Decoded::NeedsSecondByte},
      {0xE0, Cp932Decoded::NeedsSecondByte}, {0xFC, Cp932Decoded::NeedsSecondByte},
  };
  for (const auto& c : cases) {
    char16_t decoded = 0;
    EXPECT_EQ(DecodeCp932(&c.first, 1, decoded), c.decoded) << std::hex << int{c.first};
  }
}

TEST(Cp932, EveryCharacterIsWrittenAsOnEveryPlatform) {
  Digest digest;
  int known = 0;
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const auto bytes = EncodeCp932(c);
    if (!bytes) continue;
    ++known;
    digest.Add(c);
    digest.Add(bytes->length == 1 ? bytes->bytes[0] : (bytes->bytes[0] << 8 | bytes->bytes[1]));
  }
  EXPECT_EQ(known, kEncodableCharacters);
  EXPECT_EQ(digest.value(), kEncodingDigest);
}

TEST(Cp932, EveryBytePairIsReadAsOnEveryPlatform) {
  Digest digest;
  int known = 0;
  for (std::uint32_t first = 0; first <= 0xFF; ++first) {
    const std::uint8_t one[1] = {static_cast<std::uint8_t>(first)};
    char16_t c = 0;
    const Cp932Decoded alone = DecodeCp932(one, 1, c);
    digest.Add(static_cast<std::uint32_t>(alone));
    if (alone == Cp932Decoded::Character) {
      ++known;
      digest.Add(c);
    }
    if (alone != Cp932Decoded::NeedsSecondByte) continue;
    for (std::uint32_t second = 0; second <= 0xFF; ++second) {
      const std::uint8_t two[2] = {one[0], static_cast<std::uint8_t>(second)};
      if (DecodeCp932(two, 2, c) != Cp932Decoded::Character) continue;
      ++known;
      digest.Add(first << 8 | second);
      digest.Add(c);
    }
  }
  EXPECT_EQ(known, kDecodableSequences);
  EXPECT_EQ(digest.value(), kDecodingDigest);
}

}  // namespace
}  // namespace mogpon
