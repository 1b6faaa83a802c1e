#pragma once
// The program's QApplication. It draws every control in Qt's Fusion style, on every
// platform; it speaks the language chosen from the desktop's (see language.h), Qt's own
// dialogs (the colour picker, the input box) too; and an exception
// that escapes an event handler ends the program through onEscapedError, with the same
// error box as a failing data file, instead of aborting it.

#include <QApplication>

#include <exception>
#include <functional>

#include "windows/language.h"

namespace mogpon {

class GameApplication : public QApplication {
  Q_OBJECT
 public:
  GameApplication(int& argc, char** argv);

  // Told of any exception that escapes an event handler. When unset, the exception goes on.
  std::function<void(const std::exception&)> onEscapedError;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  ProgramLanguage language_;  // after the application exists, and gone before it goes
};

// Keeps Qt from noting on every start in a session without XDG_RUNTIME_DIR (root over ssh,
// a bare X server) that it uses a folder of its own instead: nothing fails, and the player
// could do nothing about it. Every other message goes on to the handler installed before.
void QuietenQtFallbackNotices();

}  // namespace mogpon
