// SPDX-License-Identifier: GPL-2.0-or-later
#include "text_fit.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QListWidget>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace mogpon {

double TextAdvance(const QFont& font, double devicePixelRatio, const QString& text) {
  QFont device = font;
  // Glyph widths may round differently at the larger size, so this width is divided back to
  // logical pixels before the two are compared.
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
  // AnyStretch is 0, which would end the loop before it began; Unstretched is 100, a base that can
  // be scaled.
  int stretch = font.stretch() == QFont::AnyStretch ? QFont::Unstretched : font.stretch();
  for (double width = TextAdvance(font, ratio, text); std::ceil(width) > room && stretch > 1;
       width = TextAdvance(narrowed, ratio, text)) {
    // Stretch 100 with room 90 and width 120 gives 75. The upper bound of stretch - 1 makes each
    // round narrower even when rounding would stall, so the loop ends; at 1 it gives up, and the
    // text may still be too wide.
    stretch = std::clamp(static_cast<int>(stretch * room / width), 1, stretch - 1);
    narrowed.setStretch(stretch);
  }
  return narrowed;
}

void AddWholeEntry(QListWidget* list, const QString& text) {
  // Constructing the item with the list as parent appends it and gives the list ownership.
  auto* entry = new QListWidgetItem(text, list);
  // The style keeps the text this far inside an entry on either side.
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const QFont font = NarrowedToFit(list, text, list->contentsRect().width() - 2 * margin);
  // An entry without its own font goes on following the list's.
  if (font != list->font()) entry->setFont(font);
}
int TitleBarWidth(const QString& title) {
  const QFont font = QApplication::font();
  QFont titleFont = font;
  titleFont.setBold(true);
  titleFont.setPointSizeF(font.pointSizeF() * 1.25);
  return QFontMetrics(titleFont).horizontalAdvance(title) + 8 * QFontMetrics(font).height();
}

}  // namespace mogpon
