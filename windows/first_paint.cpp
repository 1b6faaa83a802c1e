// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <utility>

namespace mogpon {

namespace {

// Watches every event of the application until the first paint. The job is queued at it,
// so it runs once the paint is done.
class FirstPaintWatch : public QObject {
 public:
  explicit FirstPaintWatch(std::function<void()> job) : QObject(qApp), job_(std::move(job)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && job_) {
      QMetaObject::invokeMethod(qApp, std::exchange(job_, {}), Qt::QueuedConnection);
      qApp->removeEventFilter(this);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> job_;
};

}  // namespace

void AfterFirstPaint(std::function<void()> job) { qApp->installEventFilter(new FirstPaintWatch(std::move(job))); }

}  // namespace mogpon
