#pragma once
// The program's QApplication. Qt's own dialogs (the colour picker, the input box) speak
// Japanese whatever the system's locale, since every other text of the game does; and an
// exception that escapes an event handler ends the program through onEscapedError, with
// the same error box as a failing data file, instead of aborting it.

#include <QApplication>
#include <QTranslator>

#include <exception>
#include <functional>

namespace mogpon {

class GameApplication : public QApplication {
  Q_OBJECT
 public:
  GameApplication(int& argc, char** argv);

  // Told of any exception that escapes an event handler. When unset, the exception goes on.
  std::function<void(const std::exception&)> onEscapedError;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QTranslator qtTexts_;
};

// Loads Qt's Japanese texts into translator and installs it; false when they are missing.
bool InstallQtJapanese(QTranslator& translator);

// Keeps Qt from noting on every start in a session without XDG_RUNTIME_DIR (root over ssh,
// a bare X server) that it uses a folder of its own instead: nothing fails, and the player
// could do nothing about it. Every other message goes on to the handler installed before.
void QuietenQtFallbackNotices();

}  // namespace mogpon
