// What the data folder is on POSIX besides (data_folder_test.cpp has the rest): every folder
// it makes private to the player (mode 0700, as the base directory rules ask), the player's
// own refused when others control it, and found as the base directory rules say, from
// HOME and XDG_DATA_HOME. Windows has no modes or owners to check (its access lists are the
// system's business) and finds the player's folder from its own known folders.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio_test_kit.h"
#include "data_folder_fixture.h"
#include "windows/data_folder.h"

namespace mogpon {
namespace {

namespace fs = std::filesystem;
using testing::DataFolder;

unsigned ModeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST_F(DataFolder, EveryFolderItMakesIsPrivate) {
  const struct {
    const char* what;
    std::function<void(const fs::path& root)> prepare;
    const char* folder;
    std::vector<std::pair<const char*, unsigned>> modes;
  } cases[] = {
      {"missing with its parents",
       {},
       "home/.local/share/mogpon2",
       {{"home", 0700}, {"home/.local", 0700}, {"home/.local/share", 0700}, {"home/.local/share/mogpon2", 0700}}},
      {"there, of the player's own mode",
       [](const fs::path& root) {
         fs::create_directories(root / "kept/mogpon2");
         ::chmod((root / "kept/mogpon2").c_str(), 0750);
       },
       "kept/mogpon2",
       {{"kept/mogpon2", 0750}}},
  };
  for (const auto& c : cases) {
    for (const bool playersOwn : {false, true}) {
      const fs::path root = FreshFolder(c.what, c.prepare);
      EXPECT_FALSE(EnterDataFolder({root / c.folder, playersOwn})) << c.what;
      for (const auto& [folder, mode] : c.modes) EXPECT_EQ(ModeOf(root / folder), mode) << c.what << ": " << folder;
      fs::current_path(before_);
    }
  }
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

// An environment variable's value in the tables below; "-" for unset.
std::optional<std::string> Value(const char* text) {
  if (std::string_view(text) == "-") return std::nullopt;
  return text;
}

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
    const testkit::ScopedEnv home("HOME", Value(c.home)), dataHome("XDG_DATA_HOME", Value(c.dataHome));
    EXPECT_EQ(PlayersDataFolder(), c.folder) << "HOME=" << c.home << " XDG_DATA_HOME=" << c.dataHome;
  }
}

TEST(PlayersDataFolder, BytesThatAreNoTextAreNotMadeIntoAnotherFolder) {
  QCoreApplication::setApplicationName(QStringLiteral("mogpon2"));
  for (const auto& [home, dataHome] : {std::pair{"/tmp/home\xFF", "-"}, std::pair{"/home/player", "/tmp/da\xFEta"}}) {
    const testkit::ScopedEnv homeVariable("HOME", Value(home)), dataHomeVariable("XDG_DATA_HOME", Value(dataHome));
    const DataFolderRequest request{PlayersDataFolder(), true};
    EXPECT_TRUE(EnterDataFolder(request) == std::errc::illegal_byte_sequence) << request.folder;
  }
  EXPECT_FALSE(fs::exists("/tmp/home\xEF\xBF\xBD"));
  EXPECT_FALSE(fs::exists("/tmp/da\xEF\xBF\xBDta"));
}

}  // namespace
}  // namespace mogpon
