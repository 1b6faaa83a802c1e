// モグポン２: starts with the user selection window.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <utility>

#include "audio/deferred_sound_system.h"
#include "audio/sound_font_choice.h"
#include "data/file_lookup.h"
#include "windows/application.h"
#include "windows/data_folder.h"
#include "windows/font_warmup.h"
#include "windows/packaged_fonts.h"
#include "windows/program.h"
#include "windows/program_timers.h"
#include "windows/services.h"
#include "windows/texts.h"
#include "windows/toolkit.h"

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
  if (const auto request = mogpon::DataFolderArgument(QApplication::arguments())) {
    if (const std::error_code error = mogpon::EnterDataFolder(*request)) {
      fontWarmUp.Finish();
      mogpon::QtDialogs().ShowMessage(nullptr, mogpon::ProgramTitle(),
                                      mogpon::DataFolderErrorText(request->folder, error));
      return 1;
    }
  }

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
      {sound, dialogs, random, clock, end, mogpon::ProgramTimers(), ".", folders});
  app.onEscapedError = [&program](const std::exception& error) { program.FailOnException(error); };
  fontWarmUp.Finish();
  const int status = program.Start() ? QApplication::exec() : 1;
  app.onEscapedError = nullptr;  // the program ends before the application does
  return status;
}
