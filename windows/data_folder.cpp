#include "data_folder.h"

#include <QCommandLineParser>

#include <string>
#include <vector>

#include "data/utf8_path.h"

namespace mogpon {

namespace {

class DataFolderCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "data folder"; }
  std::string message(int) const override { return "the folder is not private to the player"; }
};

// U+FFFD stands for bytes that were no text in what named the folder: the path made from it
// would be another folder than the one named.
bool IsNamedWhole(const std::filesystem::path& folder) {
  return Utf8Of(folder).find("\xEF\xBF\xBD") == std::string::npos;
}

// Makes the missing folders of path, top down; the ones made, in order. From the root whole
// ("C:/", not "C:", which Windows' C runtime cannot stat and means a folder of its own).
std::error_code MakeFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& made) {
  std::filesystem::path path = folder.root_path();
  for (const auto& part : folder.relative_path()) {
    path /= part;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) continue;
    if (std::filesystem::exists(path, error)) return std::make_error_code(std::errc::not_a_directory);
    if (const std::error_code failed = platform::MakePrivateFolder(path)) return failed;
    made.push_back(path);
  }
  return {};
}

void RemoveFolders(const std::vector<std::filesystem::path>& made) {
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    std::error_code ignored;
    std::filesystem::remove(*it, ignored);
  }
}

}  // namespace

std::error_code make_error_code(DataFolderProblem problem) {
  static const DataFolderCategory category;
  return {static_cast<int>(problem), category};
}

std::optional<DataFolderRequest> DataFolderArgument(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption playerFolder(QStringLiteral("player-folder"));
  const QCommandLineOption dataFolder(QStringLiteral("data-folder"), QString(), QStringLiteral("folder"));
  parser.addOption(playerFolder);
  parser.addOption(dataFolder);
  parser.parse(arguments);  // anything else is left to whoever reads it
  if (parser.isSet(dataFolder)) return DataFolderRequest{PathFromUtf8(parser.value(dataFolder).toStdString()), false};
  if (parser.isSet(playerFolder)) return DataFolderRequest{PlayersDataFolder(), true};
  return std::nullopt;
}

std::filesystem::path PlayersDataFolder() { return platform::PlayersDataFolder(); }

std::error_code EnterDataFolder(const DataFolderRequest& request) {
  const std::filesystem::path& folder = request.folder;
  if (!IsNamedWhole(folder)) return std::make_error_code(std::errc::illegal_byte_sequence);
  if (!folder.is_absolute()) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::vector<std::filesystem::path> made;
  std::error_code error = MakeFolders(folder, made);
  if (!error && request.playersOwn && !platform::IsPrivateToPlayer(folder)) error = DataFolderProblem::NotPrivate;
  if (!error) std::filesystem::current_path(folder, error);
  if (error) RemoveFolders(made);
  return error;
}

}  // namespace mogpon
