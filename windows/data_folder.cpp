#include "data_folder.h"

#include <QCommandLineParser>

#include <sys/stat.h>

#include <cerrno>

namespace mogpon {

std::optional<std::filesystem::path> DataFolderArgument(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption dataFolder(QStringLiteral("data-folder"), QString(), QStringLiteral("folder"));
  parser.addOption(dataFolder);
  parser.parse(arguments);  // anything else is left to whoever reads it
  if (!parser.isSet(dataFolder)) return std::nullopt;
  return std::filesystem::path(parser.value(dataFolder).toStdString());
}

std::error_code EnterDataFolder(const std::filesystem::path& folder) {
  if (!folder.is_absolute()) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::filesystem::path made;
  for (const auto& part : folder) {
    made /= part;
    // A name that is there already is entered below, or, when it is no folder, the next
    // folder made in it or the entering fails.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
  }
  std::error_code entered;
  std::filesystem::current_path(folder, entered);
  return entered;
}

}  // namespace mogpon
