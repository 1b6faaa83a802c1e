#include "toolkit.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

#include "data/file_lookup.h"
#include "windows/window_place.h"

namespace mogpon {

int PixelsOf(int twips) { return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel))); }
int TwipsOf(int pixels) { return pixels * kTwipsPerPixel; }

QColor ColourOf(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void InstallFontSubstitutes() {
  // The layouts were drawn around the character widths and line height of the Gothic face
  // they name; Monapo has the same widths and line height (IPA glyphs), so dates, times
  // and numbers fit their boxes at the designed sizes. IPA P Gothic, whose Latin letters
  // and digits are a quarter wider, is the fallback.
  QFont::insertSubstitutions(QString::fromUtf8(kGothic), {QStringLiteral("Monapo"), QStringLiteral("IPAPGothic")});
  QFont::insertSubstitution(QString::fromUtf8(kMincho), QStringLiteral("IPAPMincho"));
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

void KeepStandardColours(QWidget* widget) {
  // A role set on the widget itself is not inherited from its parent: set every one.
  QPalette standard = QApplication::palette(widget);
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      if (role == QPalette::NoRole) continue;
      const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
      const auto colourRole = static_cast<QPalette::ColorRole>(role);
      standard.setBrush(colourGroup, colourRole, standard.brush(colourGroup, colourRole));
    }
  }
  widget->setPalette(standard);
}

int OuterWidthTwips(const QWidget* window) { return TwipsOf(window->frameGeometry().width()); }
int OuterHeightTwips(const QWidget* window) { return TwipsOf(window->frameGeometry().height()); }

void SetOuterSizeTwips(QWidget* window, int width, int height) {
  const QSize extra = FrameExtra(window);
  window->resize(PixelsOf(width) - extra.width(), PixelsOf(height) - extra.height());
}

QImage ReadPicture(const std::filesystem::path& file) {
  const QString path = QString::fromStdString(file.string());
  const QByteArray named = QString::fromStdString(file.extension().string()).mid(1).toLower().toLatin1();
  if (!named.isEmpty()) {
    QImageReader reader(path, named);
    // Otherwise every plug-in is loaded to be asked whether it reads that format too.
    reader.setAutoDetectImageFormat(false);
    QImage picture;
    if (reader.read(&picture)) return picture;
  }
  return QImage(path);
}

QPixmap LoadPicture(const std::vector<std::filesystem::path>& folders, std::string_view name) {
  const auto path = FindInFolders(folders, name);
  if (!path) return {};
  return QPixmap::fromImage(ReadPicture(*path));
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
    case QEvent::ContentsRectChange:
      captionSizes_.clear();
      break;
    default:
      break;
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

double TextAdvance(const QFont& font, double devicePixelRatio, const QString& text) {
  QFont device = font;
  device.setPointSizeF(font.pointSizeF() * devicePixelRatio);
  return std::max(QFontMetricsF(font).horizontalAdvance(text),
                  QFontMetricsF(device).horizontalAdvance(text) / devicePixelRatio);
}

double TextAdvance(const QWidget* widget, const QString& text) {
  return TextAdvance(widget->font(), widget->devicePixelRatioF(), text);
}

QFont NarrowedToFit(const QWidget* widget, const QString& text, double room) {
  const QFont& font = widget->font();
  const double ratio = widget->devicePixelRatioF();
  QFont narrowed = font;
  int stretch = font.stretch() == QFont::AnyStretch ? QFont::Unstretched : font.stretch();
  for (double width = TextAdvance(font, ratio, text); std::ceil(width) > room && stretch > 1;
       width = TextAdvance(narrowed, ratio, text)) {
    stretch = std::clamp(static_cast<int>(stretch * room / width), 1, stretch - 1);
    narrowed.setStretch(stretch);
  }
  return narrowed;
}

void AddWholeEntry(QListWidget* list, const QString& text) {
  auto* entry = new QListWidgetItem(text, list);
  // The style keeps the text this far inside an entry on either side.
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const QFont font = NarrowedToFit(list, text, list->contentsRect().width() - 2 * margin);
  if (font != list->font()) entry->setFont(font);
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

int TitleBarWidth(const QString& title) {
  const QFont font = QApplication::font();
  QFont titleFont = font;
  titleFont.setBold(true);
  titleFont.setPointSizeF(font.pointSizeF() * 1.25);
  return QFontMetrics(titleFont).horizontalAdvance(title) + 8 * QFontMetrics(font).height();
}

QString PrintedNumber(long long value) {
  return (value < 0 ? QString::number(value) : " " + QString::number(value)) + " ";
}

QString DisplayName(const std::u16string& chars) {
  QString text = QString::fromStdU16String(chars);
  text.remove(QChar(u'\0'));
  return text;
}

QString MenuName(const std::u16string& chars) {
  QString text = QString::fromStdU16String(chars);
  return text.replace(QChar(u'\0'), QChar(u' '));
}

QString LiteralMenuText(const QString& text) {
  QString literal = text;
  return literal.replace("&", "&&");
}

}  // namespace mogpon
