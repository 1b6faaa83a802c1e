// SPDX-License-Identifier: GPL-2.0-or-later
#include "preferences.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace mogpon {

namespace {

// Reads and writes one flag in an INI file, opening the file anew for each call so that nothing is
// cached here; with an empty path, reading gives true and writing does nothing.
const QString kSoundOn = QStringLiteral("sound/on");
constexpr const char* kFileName = "mogpon2.ini";

QString PathText(const std::filesystem::path& file) { return QString::fromStdU16String(file.u16string()); }

}  // namespace

bool Preferences::SoundOn() const {
  if (file_.empty()) return true;
  return QSettings(PathText(file_), QSettings::IniFormat).value(kSoundOn, true).toBool();
}

void Preferences::SetSoundOn(bool on) {
  if (file_.empty()) return;
  QSettings settings(PathText(file_), QSettings::IniFormat);
  settings.setValue(kSoundOn, on);
  settings.sync();
}

std::filesystem::path PreferencesFile(bool inPlayersDataFolder) {
  if (!inPlayersDataFolder) return std::filesystem::path(kFileName);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  // With no settings location the path comes back empty, which Preferences takes as nothing to
  // remember.
  if (folder.isEmpty()) return {};
  return std::filesystem::path(folder.toStdU16String()) / kFileName;
}

}  // namespace mogpon
