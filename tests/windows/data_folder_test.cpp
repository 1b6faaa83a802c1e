// The data folder the program is asked for: made where missing and entered, refused when
// its name cannot be told; what is in the way is told, not worked around, and nothing is
// left behind when it fails. On every platform; what POSIX adds (the modes, another user,
// the base directory rules) is in data_folder_posix_test.cpp.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/utf8_path.h"
#include "data_folder_fixture.h"
#include "windows/data_folder.h"

namespace mogpon {
namespace {

namespace fs = std::filesystem;
using testing::DataFolder;
using testing::EntriesUnder;

TEST_F(DataFolder, IsMadeWhereMissingAndEntered) {
  const struct {
    const char* what;
    std::function<void(const fs::path& root)> prepare;
    const char* folder;
    std::errc error;  // std::errc{} when it is entered
  } cases[] = {
      {"missing with its parents", {}, "home/.local/share/mogpon2", std::errc{}},
      {"there", [](const fs::path& root) { fs::create_directories(root / "kept/mogpon2"); }, "kept/mogpon2",
       std::errc{}},
      {"a file in its place", [](const fs::path& root) { std::ofstream(root / "blocked"); }, "blocked",
       std::errc::not_a_directory},
      {"under a file", [](const fs::path& root) { std::ofstream(root / "blocked"); }, "blocked/mogpon2",
       std::errc::not_a_directory},
  };
  for (const auto& c : cases) {
    for (const bool playersOwn : {false, true}) {
      const fs::path root = FreshFolder(c.what, c.prepare);
      const std::error_code error = EnterDataFolder({root / c.folder, playersOwn});
      EXPECT_TRUE(c.error == std::errc{} ? !error : error == c.error) << c.what << ": " << error.message();
      EXPECT_EQ(fs::current_path(), c.error == std::errc{} ? root / c.folder : before_) << c.what;
      fs::current_path(before_);
    }
  }
  // No home folder to put it in: nothing is made, and the working folder stays.
  EXPECT_TRUE(EnterDataFolder({{}, true}) == std::errc::no_such_file_or_directory);
  EXPECT_TRUE(EnterDataFolder({"relative/mogpon2", false}) == std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(before_ / "relative"));
  EXPECT_EQ(fs::current_path(), before_);
}

TEST_F(DataFolder, AFailedMakingLeavesNothingBehind) {
  // Each part is a short name, the whole longer than the system takes: the first folders are
  // made before the path is refused.
  fs::path tooLong = root_;
  while (tooLong.native().size() < 4100) tooLong /= std::string(200, 'd');
  const std::error_code error = EnterDataFolder({tooLong, true});
  EXPECT_TRUE(error == std::errc::filename_too_long) << error.message();
  EXPECT_EQ(EntriesUnder(root_), std::vector<fs::path>{});
  EXPECT_EQ(fs::current_path(), before_);
}

TEST_F(DataFolder, ANameThatIsNoTextIsRefusedAndNothingMade) {
  // Bytes that are no UTF-8 reach the program as U+FFFD: the folder made from that text
  // would be another one than the folder named.
  const fs::path named = root_ / PathFromUtf8("home\xEF\xBF\xBD/.local/share/mogpon2");
  for (const bool playersOwn : {false, true}) {
    const std::error_code error = EnterDataFolder({named, playersOwn});
    EXPECT_TRUE(error == std::errc::illegal_byte_sequence) << error.message();
  }
  EXPECT_EQ(EntriesUnder(root_), std::vector<fs::path>{});
  EXPECT_EQ(fs::current_path(), before_);
}

TEST(DataFolderArgument, IsTheFolderAskedFor) {
  QCoreApplication::setApplicationName(QStringLiteral("mogpon2"));
  const fs::path players = PlayersDataFolder();
  const struct {
    QStringList arguments;
    std::optional<DataFolderRequest> request;
  } cases[] = {
      {{"mogpon2"}, std::nullopt},
      {{"mogpon2", "--player-folder"}, DataFolderRequest{players, true}},
      {{"mogpon2", "--player-folder", "two words", "-x"}, DataFolderRequest{players, true}},
      {{"mogpon2", "--data-folder", "/home/player/games"}, DataFolderRequest{"/home/player/games", false}},
      {{"mogpon2", "--data-folder=/odd data/*/-n $HOME"}, DataFolderRequest{"/odd data/*/-n $HOME", false}},
      {{"mogpon2", "--data-folder", "江戸/データ"}, DataFolderRequest{PathFromUtf8("江戸/データ"), false}},
      {{"mogpon2", "--data-folder", "/data", "two words", "-x"}, DataFolderRequest{"/data", false}},
  };
  for (const auto& c : cases) {
    const auto request = DataFolderArgument(c.arguments);
    EXPECT_EQ(request.has_value(), c.request.has_value()) << c.arguments.join(' ').toStdString();
    if (request && c.request) {
      EXPECT_EQ(*request, *c.request) << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
  }
}

}  // namespace
}  // namespace mogpon
