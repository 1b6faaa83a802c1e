// A GoogleTest program as the game's test programs are: it must build, link its
// static gtest and pass under Wine. Its case shows that UTF-8 text and wide text
// agree on Windows as on Linux.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(UnderWine, JapaneseNamesKeepTheirLetters) {
  const std::filesystem::path name(u8"江戸.MID");
  EXPECT_EQ(name.u8string(), u8"江戸.MID");
  EXPECT_EQ(name.extension().u8string(), u8".MID");
}
