// SPDX-License-Identifier: GPL-2.0-or-later
// モグポン２: starts with the user selection window.
#include <QApplication>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <csignal>
#include <functional>
#include <thread>
#include <utility>

#include "audio/deferred_sound_system.h"
#include "audio/sound_font_choice.h"
#include "data/file_lookup.h"
#include "process/drawing_threads.h"
#include "process/heap_trimmer.h"
#include "process/xlib_catch_up.h"
#include "windows/application.h"
#include "windows/data_folder.h"
#include "windows/preferences.h"
#include "windows/program.h"
#include "windows/program_timers.h"
#include "windows/services.h"
#include "windows/texts.h"
#include "windows/fonts.h"

namespace {

// Runs a function once, when the player first stirs: moves the pointer, clicks, turns the
// wheel or presses a key, in any of the program's windows.
class AtFirstStir final : public QObject {
 public:
  explicit AtFirstStir(std::function<void()> then) : then_(std::move(then)) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::TouchBegin:
        // Queued: the event is handled first, and the filter is not removed inside itself.
        QTimer::singleShot(0, this, [this] { Run(); });
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Run() {
    qApp->removeEventFilter(this);
    if (auto then = std::exchange(then_, nullptr)) then();
  }

  std::function<void()> then_;
};

}  // namespace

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
  const auto dataFolder = mogpon::DataFolderArgument(QApplication::arguments());
  if (const auto& folder = dataFolder) {
    if (const std::error_code error = mogpon::EnterDataFolder(*folder)) {
      fontConfiguration.join();
      mogpon::QtDialogs().ShowMessage(nullptr, mogpon::ProgramTitle(), mogpon::DataFolderErrorText(*folder, error));
      return 1;
    }
  }
  mogpon::HeapTrimmer heapTrimmer;
  mogpon::XlibCatchUp xlibCatchUp;

  // Where files come from is decided here, once: the pictures, effects and tunes come from
  // the same folders, and the soundfont is chosen before the sound stack is loaded.
  const auto folders = mogpon::AssetFolders();
  // The sound stack (its module and some forty libraries) loads when the player first
  // stirs, or at the first sound asked for: a selection window left alone holds none of it,
  // and the stack is ready long before the player's choice brings the first tune.
  mogpon::DeferredSoundSystem sound(
      [](std::function<void()> job) { QMetaObject::invokeMethod(qApp, std::move(job), Qt::QueuedConnection); },
      {folders, mogpon::FindSoundFont()});
  AtFirstStir loadSound([&sound] { sound.Load(); });

  mogpon::QtDialogs dialogs;
  mogpon::ClockSeededRandom random;
  mogpon::SystemClock clock;
  mogpon::EventLoopEnd end;
  mogpon::GameProgram program(
      {sound, dialogs, random, clock, end, mogpon::ProgramTimers(), ".", folders, mogpon::FindIgnoringCase,
       mogpon::PreferencesFile(dataFolder.has_value())});
  app.onEscapedError = [&program](const std::exception& error) { program.FailOnException(error); };
  // Before the first text is laid out: fontconfig reads its configuration only once when
  // no other thread is still reading it.
  fontConfiguration.join();
  const int status = program.Start() ? QApplication::exec() : 1;
  app.onEscapedError = nullptr;  // the program ends before the application does
  return status;
}
