// モグポン２: starts with the user selection window.
#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

#include "audio/sound_engine.h"
#include "audio/sound_font_choice.h"
#include "data/file_lookup.h"
#include "process/drawing_threads.h"
#include "process/heap_trimmer.h"
#include "process/xlib_catch_up.h"
#include "windows/application.h"
#include "windows/data_folder.h"
#include "windows/program.h"
#include "windows/program_timers.h"
#include "windows/services.h"
#include "windows/texts.h"
#include "windows/toolkit.h"

int main(int argc, char** argv) {
  // A file-size limit then shows up as a write error the player is told about, not a kill.
  std::signal(SIGXFSZ, SIG_IGN);
  // Reading the desktop's font configuration is a quarter of the work before the first
  // window, and needs no Qt: a second thread does it while Qt connects to the display.
  std::jthread fontConfiguration([] { FcInit(); });
  mogpon::QuietenQtFallbackNotices();
  mogpon::GameApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("mogpon2"));
  // Wayland compositors match the window to the desktop entry (its name and icon) by this.
  QApplication::setDesktopFileName(QStringLiteral(MOGPON_APP_ID));
  mogpon::InstallFontSubstitutes();
  mogpon::LimitDrawingThreads();
  // Started from the desktop's menu, the launcher names the player's own data folder; a
  // player who started the game there sees no terminal, so a failure is told in a box.
  if (const auto folder = mogpon::DataFolderArgument(QApplication::arguments())) {
    if (const std::error_code error = mogpon::EnterDataFolder(*folder)) {
      fontConfiguration.join();
      mogpon::QtDialogs().ShowMessage(nullptr, mogpon::ProgramTitle(), mogpon::DataFolderErrorText(*folder, error));
      return 1;
    }
  }
  mogpon::HeapTrimmer heapTrimmer;
  mogpon::XlibCatchUp xlibCatchUp;

  // Where files come from is decided here, once: the pictures, effects and tunes come from
  // the same folders, and the soundfont from beside the program before the system's.
  const auto folders = mogpon::AssetFolders();
  auto soundFontFolders = folders;
  soundFontFolders.insert(soundFontFolders.begin(),
                          std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String()));
  // The engine reads the soundfont, the effects and the tunes on a thread of its own: the
  // first window does not wait for them.
  mogpon::SoundEngineOptions soundOptions;
  soundOptions.folders = folders;
  soundOptions.soundFont = mogpon::FindSoundFont(soundFontFolders);
  const auto sound = mogpon::CreateSoundEngine(
      [](std::function<void()> job) { QMetaObject::invokeMethod(qApp, std::move(job), Qt::QueuedConnection); },
      std::move(soundOptions));

  mogpon::QtDialogs dialogs;
  mogpon::ClockSeededRandom random;
  mogpon::SystemClock clock;
  mogpon::EventLoopEnd end;
  mogpon::GameProgram program(
      {*sound, dialogs, random, clock, end, mogpon::ProgramTimers(), ".", folders});
  app.onEscapedError = [&program](const std::exception& error) { program.FailOnException(error); };
  // Before the first text is laid out: fontconfig reads its configuration only once when
  // no other thread is still reading it.
  fontConfiguration.join();
  const int status = program.Start() ? QApplication::exec() : 1;
  app.onEscapedError = nullptr;  // the program ends before the application does
  return status;
}
