#include "process/drawing_threads.h"

#include <QThreadPool>
#include <QtGlobal>

namespace mogpon {

void LimitDrawingThreads() {
  // Read by Qt 6.6 and later as its drawing pool is first asked for.
  qputenv("QT_NO_GUI_THREADPOOL", "1");
  QThreadPool::globalInstance()->setMaxThreadCount(1);
}

}  // namespace mogpon
