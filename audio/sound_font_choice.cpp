/*
 * Tries three sources in turn and returns at the first regular file, so the order of the loops is
 * the order of preference.
 */
#include "audio/sound_font_choice.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <system_error>

namespace mogpon {

namespace {

constexpr const char* kSoundFonts[] = {"TimGM6mb.sf2", "default-GM.sf3", "default-GM.sf2", "FluidR3_GM.sf2"};

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::filesystem::path FindSoundFont(const std::vector<std::filesystem::path>& besideProgram) {
  // An unset or empty variable gives no parts, and listed paths that are no files are passed over.
  for (const QString& chosen : qEnvironmentVariable("SDL_SOUNDFONTS").split(QDir::listSeparator(), Qt::SkipEmptyParts))
    if (IsFile(chosen.toStdU16String())) return chosen.toStdU16String();
  // Names outside, folders inside: an earlier name in the last folder beats a later name in the
  // first.
  for (const char* name : kSoundFonts)
    for (const auto& folder : besideProgram)
      if (IsFile(folder / name)) return folder / name;
  for (const char* name : kSoundFonts) {
    // The extension picks the subfolder, as in sounds/sf3/default-GM.sf3.
    const QString kind = QString::fromLatin1(name).endsWith(QLatin1String(".sf3")) ? "sf3" : "sf2";
    const QString found =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, "sounds/" + kind + "/" + QString::fromLatin1(name));
    if (!found.isEmpty()) return std::filesystem::path(found.toStdU16String());
  }
  return {};
}

}  // namespace mogpon
