#include "process/heap_trimmer.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

#include <utility>

namespace mogpon {

HeapTrimmer::HeapTrimmer() { qApp->installEventFilter(this); }

bool HeapTrimmer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;  // every other event passes at once
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (widget && widget->isWindow()) TrimSoon();
  return false;
}

// Queued: after the opening or closing under way, and once for a window and its parts.
void HeapTrimmer::TrimSoon() {
  if (std::exchange(pending_, true)) return;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    malloc_trim(0);
  });
}

}  // namespace mogpon
