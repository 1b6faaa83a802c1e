// モグポン２: starts with the user selection window.
#include <QApplication>

#include <csignal>

#include "audio/sound_system.h"
#include "data/file_lookup.h"
#include "windows/application.h"
#include "windows/program.h"
#include "windows/services.h"
#include "windows/toolkit.h"

int main(int argc, char** argv) {
  // A file-size limit then shows up as a write error the player is told about, not a kill.
  std::signal(SIGXFSZ, SIG_IGN);
  mogpon::GameApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("mogpon2"));
  // Wayland compositors match the window to the desktop entry (its name and icon) by this.
  QApplication::setDesktopFileName(QStringLiteral(MOGPON_APP_ID));
  mogpon::InstallFontSubstitutes();

  auto sound = mogpon::CreateSdlSoundSystem([](std::function<void()> job) {
    QMetaObject::invokeMethod(qApp, std::move(job), Qt::QueuedConnection);
  });
  mogpon::QtDialogs dialogs;
  mogpon::ClockSeededRandom random;
  mogpon::SystemClock clock;
  mogpon::GameProgram program(
      {*sound, dialogs, random, clock, mogpon::NewQtTickTimer, ".", mogpon::AssetFolders()});
  app.onEscapedError = [&program](const std::exception& error) { program.FailOnException(error); };
  const int status = program.Start() ? QApplication::exec() : 1;
  app.onEscapedError = nullptr;  // the program ends before the application does
  return program.failed() ? 1 : status;
}
