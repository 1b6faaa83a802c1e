// The data folder the program is asked for: the player's own from the desktop's menu, found
// as the base directory rules say, made where missing, private to the player, and refused
// when others control it or its name cannot be told; what is in the way is told, not worked
// around, and nothing is left behind when it fails.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "windows/data_folder.h"

namespace mogpon {
namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Every entry under root, so that a failure can be shown to have left nothing behind.
std::vector<fs::path> EntriesUnder(const fs::path& root) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());
  return entries;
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
      {"missing with its parents",
       {},
       "home/.local/share/mogpon2",
       std::errc{},
       {{"home", 0700}, {"home/.local", 0700}, {"home/.local/share", 0700}, {"home/.local/share/mogpon2", 0700}}},
      {"there, of the player's own mode",
       [](const fs::path& root) {
         fs::create_directories(root / "kept/mogpon2");
         ::chmod((root / "kept/mogpon2").c_str(), 0750);
       },
       "kept/mogpon2",
       std::errc{},
       {{"kept/mogpon2", 0750}}},
      {"a file in its place",
       [](const fs::path& root) { std::ofstream(root / "blocked"); },
       "blocked",
       std::errc::not_a_directory,
       {}},
      {"under a file",
       [](const fs::path& root) { std::ofstream(root / "blocked"); },
       "blocked/mogpon2",
       std::errc::not_a_directory,
       {}},
  };
  for (const auto& c : cases) {
    for (const bool playersOwn : {false, true}) {
      const fs::path root = root_ / c.what;
      fs::remove_all(root);
      fs::create_directories(root);
      if (c.prepare) c.prepare(root);
      const std::error_code error = EnterDataFolder({root / c.folder, playersOwn});
      EXPECT_TRUE(c.error == std::errc{} ? !error : error == c.error) << c.what << ": " << error.message();
      EXPECT_EQ(fs::current_path(), c.error == std::errc{} ? root / c.folder : before_) << c.what;
      for (const auto& [folder, mode] : c.modes) EXPECT_EQ(ModeOf(root / folder), mode) << c.what << ": " << folder;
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
  const fs::path named = root_ / "home\xEF\xBF\xBD" / ".local/share/mogpon2";
  for (const bool playersOwn : {false, true}) {
    const std::error_code error = EnterDataFolder({named, playersOwn});
    EXPECT_TRUE(error == std::errc::illegal_byte_sequence) << error.message();
  }
  EXPECT_EQ(EntriesUnder(root_), std::vector<fs::path>{});
  EXPECT_EQ(fs::current_path(), before_);
}

TEST_F(DataFolder, ThePlayersOwnIsRefusedWhenOthersCanWriteInIt) {
  const struct {
    const char* what;
    unsigned mode;
    bool refused;
  } cases[] = {
      {"private", 0700, false},
      {"readable by others", 0755, false},
      {"writable by the group", 0770, true},
      {"writable by everyone", 0777, true},
      {"writable by everyone, sticky", 01777, true},
  };
  for (const auto& c : cases) {
    const fs::path folder = root_ / c.what;
    fs::create_directories(folder);
    ::chmod(folder.c_str(), c.mode);
    const std::error_code error = EnterDataFolder({folder, true});
    EXPECT_EQ(error == DataFolderProblem::NotPrivate, c.refused) << c.what << ": " << error.message();
    EXPECT_EQ(fs::current_path(), c.refused ? before_ : folder) << c.what;
    fs::current_path(before_);
    // A folder of the player's own choice is the player's business.
    EXPECT_FALSE(EnterDataFolder({folder, false})) << c.what;
    fs::current_path(before_);
  }
}

TEST_F(DataFolder, ThePlayersOwnIsRefusedWhenAnotherUserOwnsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  const fs::path folder = root_ / "theirs";
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  EXPECT_TRUE(EnterDataFolder({folder, true}) == DataFolderProblem::NotPrivate);
  EXPECT_EQ(fs::current_path(), before_);
}

// Sets environment variables for one scope; "-" for unset.
class Environment {
 public:
  Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      old_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (std::string_view(value) == "-") ::unsetenv(name);
      else ::setenv(name, value, 1);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : old_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

TEST(PlayersDataFolder, FollowsTheBaseDirectoryRules) {
  QCoreApplication::setApplicationName(QStringLiteral("mogpon2"));
  const struct {
    const char* home;
    const char* dataHome;
    fs::path folder;
  } cases[] = {
      {"/home/player", "-", "/home/player/.local/share/mogpon2"},
      {"/home/player", "", "/home/player/.local/share/mogpon2"},
      {"/home/player", "relative/data", "/home/player/.local/share/mogpon2"},  // ignored, as the rules say
      {"/home/player", "/data/odd data/*/-n $HOME", "/data/odd data/*/-n $HOME/mogpon2"},
      {"/home/with blank", "-", "/home/with blank/.local/share/mogpon2"},
      {"-", "/data", "/data/mogpon2"},
      // No home folder to put it in.
      {"-", "-", {}},
      {"", "-", {}},
      {"relative/home", "-", {}},
      {"relative/home", "relative/data", {}},
  };
  for (const auto& c : cases) {
    Environment environment{{"HOME", c.home}, {"XDG_DATA_HOME", c.dataHome}};
    EXPECT_EQ(PlayersDataFolder(), c.folder) << "HOME=" << c.home << " XDG_DATA_HOME=" << c.dataHome;
  }
}

TEST(PlayersDataFolder, BytesThatAreNoTextAreNotMadeIntoAnotherFolder) {
  QCoreApplication::setApplicationName(QStringLiteral("mogpon2"));
  for (const auto& [home, dataHome] : {std::pair{"/tmp/home\xFF", "-"}, std::pair{"/home/player", "/tmp/da\xFEta"}}) {
    Environment environment{{"HOME", home}, {"XDG_DATA_HOME", dataHome}};
    const DataFolderRequest request{PlayersDataFolder(), true};
    EXPECT_TRUE(EnterDataFolder(request) == std::errc::illegal_byte_sequence) << request.folder;
  }
  EXPECT_FALSE(fs::exists("/tmp/home\xEF\xBF\xBD"));
  EXPECT_FALSE(fs::exists("/tmp/da\xEF\xBF\xBDta"));
}

TEST(DataFolderArgument, IsTheFolderAskedFor) {
  QCoreApplication::setApplicationName(QStringLiteral("mogpon2"));
  Environment environment{{"HOME", "/home/player"}, {"XDG_DATA_HOME", "-"}};
  const fs::path players = "/home/player/.local/share/mogpon2";
  const struct {
    QStringList arguments;
    std::optional<DataFolderRequest> request;
  } cases[] = {
      {{"mogpon2"}, std::nullopt},
      {{"mogpon2", "--player-folder"}, DataFolderRequest{players, true}},
      {{"mogpon2", "--player-folder", "two words", "-x"}, DataFolderRequest{players, true}},
      {{"mogpon2", "--data-folder", "/home/player/games"}, DataFolderRequest{"/home/player/games", false}},
      {{"mogpon2", "--data-folder=/odd data/*/-n $HOME"}, DataFolderRequest{"/odd data/*/-n $HOME", false}},
      {{"mogpon2", "--data-folder", "江戸/データ"}, DataFolderRequest{"江戸/データ", false}},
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
