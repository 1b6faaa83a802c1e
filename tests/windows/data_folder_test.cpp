// The player's data folder the launcher names: made where it is missing, private to the
// player, and entered; what is in the way is told, not worked around.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "windows/data_folder.h"

namespace mogpon {
namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A fresh folder to work in, and the working folder as it was put back afterwards.
class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device entropy;
    root_ = fs::temp_directory_path() / ("mogpon-data-folder-" + std::to_string(entropy()));
    fs::create_directories(root_);
    before_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(before_);
    fs::remove_all(root_);
  }
  fs::path root_;
  fs::path before_;
};

TEST_F(DataFolder, IsMadePrivateWhereMissingAndEntered) {
  const struct {
    const char* what;
    std::function<void(const fs::path& root)> prepare;
    const char* folder;
    std::errc error;  // std::errc{} when it is entered
    std::vector<std::pair<const char*, unsigned>> modes;
  } cases[] = {
      {"missing with its parents", {}, "home/.local/share/mogpon2", std::errc{},
       {{"home", 0700}, {"home/.local", 0700}, {"home/.local/share", 0700}, {"home/.local/share/mogpon2", 0700}}},
      {"there, of the player's own mode",
       [](const fs::path& root) {
         fs::create_directories(root / "kept/mogpon2");
         ::chmod((root / "kept/mogpon2").c_str(), 0750);
       },
       "kept/mogpon2", std::errc{}, {{"kept/mogpon2", 0750}}},
      {"a file in its place", [](const fs::path& root) { std::ofstream(root / "blocked"); }, "blocked",
       std::errc::not_a_directory, {}},
      {"under a file", [](const fs::path& root) { std::ofstream(root / "blocked"); }, "blocked/mogpon2",
       std::errc::not_a_directory, {}},
  };
  for (const auto& c : cases) {
    const fs::path root = root_ / c.what;
    fs::create_directories(root);
    if (c.prepare) c.prepare(root);
    const std::error_code error = EnterDataFolder(root / c.folder);
    EXPECT_TRUE(c.error == std::errc{} ? !error : error == c.error) << c.what << ": " << error.message();
    EXPECT_EQ(fs::current_path(), c.error == std::errc{} ? root / c.folder : before_) << c.what;
    for (const auto& [folder, mode] : c.modes) EXPECT_EQ(ModeOf(root / folder), mode) << c.what << ": " << folder;
    fs::current_path(before_);
  }
  // No home folder to put it in: nothing is made, and the working folder stays.
  EXPECT_TRUE(EnterDataFolder({}) == std::errc::no_such_file_or_directory);
  EXPECT_TRUE(EnterDataFolder("relative/mogpon2") == std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(before_ / "relative"));
  EXPECT_EQ(fs::current_path(), before_);
}

TEST(DataFolderArgument, IsTheFolderTheLauncherNames) {
  const struct {
    QStringList arguments;
    std::optional<fs::path> folder;
  } cases[] = {
      {{"mogpon2"}, std::nullopt},
      {{"mogpon2", "--data-folder", "/home/player/.local/share/mogpon2"}, "/home/player/.local/share/mogpon2"},
      {{"mogpon2", "--data-folder=/odd data/*/-n $HOME"}, "/odd data/*/-n $HOME"},
      {{"mogpon2", "--data-folder", ""}, fs::path()},  // no home folder
      {{"mogpon2", "--data-folder", "/data", "two words", "-x"}, "/data"},
  };
  for (const auto& c : cases) EXPECT_EQ(DataFolderArgument(c.arguments), c.folder) << c.arguments.join(' ').toStdString();
}

}  // namespace
}  // namespace mogpon
