#include "toolkit.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>

#include "data/file_lookup.h"

namespace mogpon {

int PixelsOf(int twips) { return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel))); }
int TwipsOf(int pixels) { return pixels * kTwipsPerPixel; }

QColor ColourOf(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void InstallFontSubstitutes() {
  QFont::insertSubstitution(QString::fromUtf8(kGothic), "IPAPGothic");
  QFont::insertSubstitution(QString::fromUtf8(kMincho), "IPAPMincho");
}

QFont LayoutFont(const char* family, double points) {
  QFont font(QString::fromUtf8(family));
  font.setPointSizeF(points);
  return font;
}

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(PixelsOf(left), PixelsOf(top), PixelsOf(width), PixelsOf(height));
}

void MoveTwips(QWidget* widget, int left, int top) { widget->move(PixelsOf(left), PixelsOf(top)); }

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Button, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
}

namespace {

QSize FrameExtra(const QWidget* window) { return window->frameGeometry().size() - window->geometry().size(); }

}  // namespace

int OuterWidthTwips(const QWidget* window) { return TwipsOf(window->frameGeometry().width()); }
int OuterHeightTwips(const QWidget* window) { return TwipsOf(window->frameGeometry().height()); }

void SetOuterSizeTwips(QWidget* window, int width, int height) {
  const QSize extra = FrameExtra(window);
  window->resize(PixelsOf(width) - extra.width(), PixelsOf(height) - extra.height());
}

void SetOuterGeometryTwips(QWidget* window, int left, int top, int width, int height) {
  window->move(PixelsOf(left), PixelsOf(top));
  SetOuterSizeTwips(window, width, height);
}

QPixmap LoadPicture(const std::vector<std::filesystem::path>& folders, std::string_view name) {
  const auto path = FindInFolders(folders, name);
  if (!path) return {};
  return QPixmap(QString::fromStdString(path->string()));
}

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
    default:
      break;
  }
  return false;
}

AutoLabel::AutoLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void AutoLabel::SetCaption(const QString& text) {
  setText(text);
  adjustSize();
}

void AutoLabel::SetPointSize(double points) {
  QFont changed = font();
  changed.setPointSizeF(points);
  setFont(changed);
  adjustSize();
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

TextColumn::TextColumn(QWidget* parent) : QWidget(parent) {}

void TextColumn::PrintLine(const QString& line) {
  lines_.append(line);
  update();
}

void TextColumn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics(font());
  int baseline = metrics.ascent();
  for (const QString& line : lines_) {
    // A line wider than the column is narrowed to fit rather than cut off.
    const int textWidth = metrics.horizontalAdvance(line);
    painter.save();
    painter.translate(0, baseline);
    if (textWidth > width()) painter.scale(static_cast<double>(width()) / textWidth, 1.0);
    painter.drawText(0, 0, line);
    painter.restore();
    baseline += metrics.height();
  }
}

QString PrintedNumber(long long value) {
  return (value < 0 ? QString::number(value) : " " + QString::number(value)) + " ";
}

QString DisplayName(const std::u16string& chars) {
  QString text = QString::fromStdU16String(chars);
  text.remove(QChar(u'\0'));
  return text;
}

QString LiteralMenuText(const QString& text) {
  QString literal = text;
  return literal.replace("&", "&&");
}

}  // namespace mogpon
