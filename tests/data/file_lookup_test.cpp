// Pictures, effects and tunes are found whatever the letter case of their names, and only
// ASCII letters count as differing in case: the bytes of Japanese names stay as they are.
#include <gtest/gtest.h>

#include <fstream>

#include "data/ascii_case.h"
#include "data/file_lookup.h"
#include "data/utf8_path.h"
#include "data_test_support.h"

namespace mogpon {
namespace {

TEST(AsciiCase, OnlyAsciiLettersFold) {
  const struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"DECO1.BMP", "deco1.bmp", true},        {"ｽｺｱ.MID", "ｽｺｱ.mid", true},
      {"\xC3\x89.wav", "\xC3\xA9.wav", false},  // É and é: their second bytes differ by 0x20
      {"\x82\x60", "\x82\x80", false},          // two Shift-JIS letters a case-folding table would join
      {"ite.wav", "ite.wav ", false},          {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  EXPECT_EQ(AsciiLowered("江戸.MID"), "江戸.mid");
  EXPECT_EQ(AsciiLowered("Mogpon.MID"), "mogpon.mid");
}

TEST(FileLookup, FindsNamesIgnoringCase) {
  testing::TempFolder folder;
  for (const char* name : {"DECO1.BMP", "Deco2.bmp", "ite.wav", "江戸.MID"}) std::ofstream(folder / name) << name;
  const struct {
    std::string_view asked;
    std::optional<std::string> found;
  } cases[] = {
      {"deco1.bmp", "DECO1.BMP"},   {"DECO2.BMP", "Deco2.bmp"},  // the entry's own spelling, even where the system ignores case
      {"ITE.WAV", "ite.wav"},       {"江戸.mid", "江戸.MID"},   {"missing.wav", std::nullopt},
      {"../ite.wav", std::nullopt},  // only plain names
      {".", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto found = FindIgnoringCase(folder.path(), c.asked);
    EXPECT_EQ(found ? std::optional(Utf8Of(found->filename())) : std::nullopt, c.found) << c.asked;
  }
  testing::TempFolder empty;
  EXPECT_EQ(FindInFolders({empty.path(), folder.path()}, "ITE.wav"), folder / "ite.wav");
}

}  // namespace
}  // namespace mogpon
