#include "application.h"

#include <QLibraryInfo>

#include <stdexcept>

namespace mogpon {

bool InstallQtJapanese(QTranslator& translator) {
  if (!translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  return QCoreApplication::installTranslator(&translator);
}

GameApplication::GameApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallQtJapanese(qtTexts_); }

bool GameApplication::notify(QObject* receiver, QEvent* event) {
  if (!onEscapedError) return QApplication::notify(receiver, event);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    onEscapedError(error);
  } catch (...) {
    onEscapedError(std::runtime_error("unknown exception"));
  }
  return false;
}

}  // namespace mogpon
