// SPDX-License-Identifier: GPL-2.0-or-later
#include "controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

#include "windows/colours.h"
#include "windows/text_fit.h"

namespace mogpon {

ClickTracker::ClickTracker(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

bool ClickTracker::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) pressed_ = true;
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        if (widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) emit clicked();
      }
      break;
    default: break;
  }
  return false;
}

AutoLabel::AutoLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

namespace {

// Enough for every countdown caption of the longest game; past it the sizes start afresh,
// so a score that keeps changing never makes the table grow.
constexpr qsizetype kMaxCaptionSizes = 256;

}  // namespace

void AutoLabel::SetCaption(const QString& text) {
  setText(text);
  if (const auto known = captionSizes_.constFind(text); known != captionSizes_.cend()) {
    resize(*known);
    return;
  }
  adjustSize();
  KeepWithinRoom();
  if (captionSizes_.size() >= kMaxCaptionSizes) captionSizes_.clear();
  captionSizes_.insert(text, size());
}

void AutoLabel::SetPointSize(double points) {
  QFont changed = font();
  changed.setPointSizeF(points);
  setFont(changed);
  adjustSize();
  KeepWithinRoom();
}

void AutoLabel::SetRoom(int pixels) {
  if (pixels == room_) return;
  room_ = pixels;
  captionSizes_.clear();
  adjustSize();
  KeepWithinRoom();
}

void AutoLabel::KeepWithinRoom() {
  if (room_ > 0 && width() > room_) resize(room_, height());
}

double AutoLabel::Narrowing() const {
  const double width = TextAdvance(this, text());
  const double room = contentsRect().width();
  return width > room ? room / width : 1.0;
}

void AutoLabel::paintEvent(QPaintEvent* event) {
  const double narrowing = Narrowing();
  if (narrowing >= 1.0) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect area = contentsRect();
  painter.translate(area.left(), area.top());
  painter.scale(narrowing, 1.0);
  painter.drawText(QRectF(0, 0, area.width() / narrowing, area.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

bool AutoLabel::event(QEvent* event) {
  switch (event->type()) {
    // Whatever can change how big a caption is drawn.
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::ContentsRectChange: captionSizes_.clear(); break;
    default: break;
  }
  return QLabel::event(event);
}

void AutoLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }
void AutoLabel::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void AutoLabel::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

FilledRect::FilledRect(const QColor& colour, QWidget* parent) : QWidget(parent) {
  SetBackground(this, colour);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageControl::ImageControl(QWidget* parent) : QLabel(parent) {
  auto* tracker = new ClickTracker(this);
  connect(tracker, &ClickTracker::clicked, this, &ImageControl::clicked);
}

void ImageControl::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ImageControl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void ImageControl::SetPicture(const QPixmap& picture) {
  setPixmap(picture);
  resize(picture.size());
}

KeyboardScrollBar::KeyboardScrollBar(int minimum, int maximum, QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  setFocusPolicy(Qt::StrongFocus);
  setInvertedControls(false);  // Right and Up raise the value, as on a slider
  setRange(minimum, maximum);
  setValue(minimum);
  setSingleStep(1);
  setPageStep(1);
}

void KeyboardScrollBar::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  // Styles draw the frame only once the keyboard has moved the focus; the arrows move the
  // bar that has it from the first key, whether Tab or a click put it there.
  option.state |= QStyle::State_KeyboardFocusChange;
  option.backgroundColor = palette().color(QPalette::Window);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
TextColumn::TextColumn(QWidget* parent) : QWidget(parent) {}

void TextColumn::PrintLine(const QString& line) {
  lines_.append(line);
  // A screen reader reads the lines as they are drawn.
  setAccessibleName(lines_.join(u'\n'));
  update();
}

namespace {

// The text starts two pixels inside a column and leaves four of the column's own background
// before the next column, which covers the column's last pixel, and before the window's
// edge: a gap the eye sees between two columns' texts.
constexpr int kTextInset = 2;
constexpr int kGapAfterText = 4;
constexpr int kCoveredByTheNext = 1;

}  // namespace

QRect TextColumn::TextArea() const {
  QRect area = rect().adjusted(kTextInset, 0, -(kGapAfterText + kCoveredByTheNext), 0);
  // A window's frame takes its share of the designed outer width, and may hide the right
  // edge of its last column: the text stays inside what is seen.
  if (const QWidget* window = parentWidget())
    area.setRight(std::min(area.right(), window->width() - 1 - x() - kGapAfterText));
  return area;
}

double TextColumn::Narrowing(int i) const {
  // Trailing spaces take no ink (a name keeps them to its 20 characters).
  QString line = lines_.at(i);
  while (line.endsWith(u' ')) line.chop(1);
  const double width = TextAdvance(this, line);
  const double room = TextArea().width();
  return width > room ? room / width : 1.0;
}

void TextColumn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect area = TextArea();
  const QFontMetrics metrics(font());
  int baseline = metrics.ascent();
  for (int i = 0; i < lines_.size(); ++i) {
    painter.save();
    painter.translate(area.left(), baseline);
    painter.scale(Narrowing(i), 1.0);
    painter.drawText(0, 0, lines_[i]);
    painter.restore();
    baseline += metrics.height();
  }
}

}  // namespace mogpon
