#include "application.h"

#include <cstdio>
#include <stdexcept>

namespace mogpon {
namespace {

QtMessageHandler handlerBeforeQuietening = nullptr;

void PassAllButFallbackNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set")) return;
  if (handlerBeforeQuietening) {
    handlerBeforeQuietening(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

void QuietenQtFallbackNotices() {
  const QtMessageHandler previous = qInstallMessageHandler(PassAllButFallbackNotices);
  // A second call gets this filter back as the previous handler; storing it would make the filter
  // call itself without end.
  if (previous != PassAllButFallbackNotices) handlerBeforeQuietening = previous;
}

GameApplication::GameApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The buttons and lists are drawn in the designed colours on every desktop: Windows' own
  // style and some desktop themes paint a button in colours of their own.
  setStyle(QStringLiteral("Fusion"));
}

bool GameApplication::notify(QObject* receiver, QEvent* event) {
  if (!onEscapedError) return QApplication::notify(receiver, event);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    onEscapedError(error);
  } catch (...) {
    onEscapedError(std::runtime_error("unknown exception"));
  }
  // The event counts as unhandled after an exception. Deliveries nest when a handler sends events,
  // so the innermost one catches.
  return false;
}

}  // namespace mogpon
