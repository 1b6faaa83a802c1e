#include "process/window_changes.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace mogpon {

AfterWindowChanges::AfterWindowChanges(std::function<void()> job) : job_(std::move(job)) {
  qApp->installEventFilter(this);
}

bool AfterWindowChanges::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (widget && widget->isWindow()) RunSoon();
  return false;
}

// Queued: after the opening or closing under way, and once for a window and its parts.
void AfterWindowChanges::RunSoon() {
  if (std::exchange(pending_, true)) return;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    job_();
  });
}

}  // namespace mogpon
