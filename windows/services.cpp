// SPDX-License-Identifier: GPL-2.0-or-later
#include "services.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <chrono>

#include "windows/name_box.h"
#include "windows/text_fit.h"

namespace mogpon {

void QtDialogs::ShowMessage(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
  // A plain OK button, as the desktop's own message boxes have, with the standard button's
  // text. A standard button would look its icon up in the desktop's icon theme for every
  // box: reading the theme's index takes most of a megabyte, and each icon would stay in
  // Qt's pixmap cache.
  //: Qt's own text: Qt's translations for the system give it, and only where they have none this one
  box.setDefaultButton(box.addButton(QCoreApplication::translate("QPlatformTheme", "OK"), QMessageBox::AcceptRole));
  // A box that shows a bare number is wide enough for its title all the same. The box
  // sizes itself to its layout when shown, so the room goes into the layout.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int margins = grid->contentsMargins().left() + grid->contentsMargins().right();
    grid->addItem(new QSpacerItem(TitleBarWidth(title) - margins, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

QString QtDialogs::InputName(QWidget* parent, const QString& prompt, const QString& title) {
  NameBox box(parent, prompt, title);
  return box.exec() == QDialog::Accepted ? box.Edit()->text() : QString();
}

std::optional<QColor> QtDialogs::PickColour(QWidget* parent, const QColor& current) {
  const QColor chosen = QColorDialog::getColor(current, parent);
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

void ClockSeededRandom::Randomize() {
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  engine_.seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

float ClockSeededRandom::Next() {
  // 24 random bits: every value is exactly representable and below 1.
  return static_cast<float>(engine_() >> 8) / 16777216.0f;
}

LocalDateTime SystemClock::Now() const {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

void EventLoopEnd::End(int status) {
  // Outside every event loop QCoreApplication::exit only marks the thread, and the next
  // loop to start, a modal box's, would end at once: the end waits for the loop instead.
  if (QThread::currentThread()->loopLevel() > 0) {
    QCoreApplication::exit(status);
    return;
  }
  QMetaObject::invokeMethod(
      qApp, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
}

namespace {

class QtTickTimer : public TickTimer {
 public:
  QtTickTimer() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (onTick) onTick();
    });
  }
  void SetInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
  void SetEnabled(bool enabled) override {
    if (enabled) timer_.start();
    else timer_.stop();
  }
  bool IsEnabled() const override { return timer_.isActive(); }
  int Interval() const override { return timer_.interval(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<TickTimer> NewQtTickTimer() { return std::make_unique<QtTickTimer>(); }

}  // namespace mogpon
