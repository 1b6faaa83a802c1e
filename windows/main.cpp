// SPDX-License-Identifier: GPL-2.0-or-later
// モグポン２: starts with the user selection window.
#include <QApplication>

#include <filesystem>
#include <functional>
#include <utility>

#include "audio/sound_engine.h"
#include "audio/sound_font_choice.h"
#include "data/file_lookup.h"
#include "windows/application.h"
#include "windows/data_folder.h"
#include "windows/first_paint.h"
#include "windows/font_warmup.h"
#include "windows/packaged_fonts.h"
#include "windows/preferences.h"
#include "windows/program.h"
#include "windows/program_timers.h"
#include "windows/services.h"
#include "windows/texts.h"
#include "windows/fonts.h"

int main(int argc, char** argv) {
  mogpon::FontWarmUp fontWarmUp;
  mogpon::QuietenQtFallbackNotices();
  mogpon::GameApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("mogpon2"));
  // Wayland compositors match the window to the desktop entry (its name and icon) by this.
  QApplication::setDesktopFileName(QStringLiteral(MOGPON_APP_ID));
  mogpon::InstallFontSubstitutes();
  mogpon::AddPackagedFonts();
  // Started from the desktop's menu, the program is asked for the player's own data folder;
  // a player who started the game there sees no terminal, so a failure is told in a box.
  const auto dataFolder = mogpon::DataFolderArgument(QApplication::arguments());
  if (const auto& request = dataFolder) {
    if (const std::error_code error = mogpon::EnterDataFolder(*request)) {
      fontWarmUp.Finish();
      mogpon::QtDialogs().ShowMessage(nullptr, mogpon::ProgramTitle(),
                                      mogpon::DataFolderErrorText(request->folder, error));
      return 1;
    }
  }

  // Where files come from is decided here, once: the pictures, effects and tunes come from
  // the same folders, and the soundfont from beside the program before the system's.
  const auto folders = mogpon::AssetFolders();
  auto soundFontFolders = folders;
  soundFontFolders.insert(soundFontFolders.begin(),
                          std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String()));
  // The engine reads the soundfont, the effects and the tunes on a thread of its own, once
  // the first window is up: the first window does not wait for them, nor share a small
  // machine's cores with them, and they are read long before the main window's first sound.
  mogpon::SoundEngineOptions soundOptions;
  soundOptions.folders = folders;
  soundOptions.soundFont = mogpon::FindSoundFont(soundFontFolders);
  soundOptions.startReading = mogpon::AfterFirstPaint;
  const auto sound = mogpon::CreateSoundEngine(
      [](std::function<void()> job) { QMetaObject::invokeMethod(qApp, std::move(job), Qt::QueuedConnection); },
      std::move(soundOptions));

  mogpon::QtDialogs dialogs;
  mogpon::ClockSeededRandom random;
  mogpon::SystemClock clock;
  mogpon::EventLoopEnd end;
  mogpon::GameProgram program({*sound, dialogs, random, clock, end, mogpon::ProgramTimers(), ".", folders,
                               mogpon::FindIgnoringCase,
                               mogpon::PreferencesFile(dataFolder && dataFolder->playersOwn)});
  app.onEscapedError = [&program](const std::exception& error) { program.FailOnException(error); };
  fontWarmUp.Finish();
  const int status = program.Start() ? QApplication::exec() : 1;
  app.onEscapedError = nullptr;  // the program ends before the application does
  return status;
}
