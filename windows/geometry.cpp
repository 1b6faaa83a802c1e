// SPDX-License-Identifier: GPL-2.0-or-later
#include "geometry.h"

#include <QWidget>

#include <cmath>

#include "windows/window_place.h"

namespace mogpon {

// Converts between twips and pixels and applies twip layouts to widgets. PixelsOf rounds to the
// nearest pixel, so a round trip can change a value: 372 twips become 25 pixels, then 375 twips.
int PixelsOf(int twips) { return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel))); }
int TwipsOf(int pixels) { return pixels * kTwipsPerPixel; }

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(PixelsOf(left), PixelsOf(top), PixelsOf(width), PixelsOf(height));
}

void MoveTwips(QWidget* widget, int left, int top) { widget->move(PixelsOf(left), PixelsOf(top)); }
int OuterWidthTwips(const QWidget* window) { return TwipsOf(window->frameGeometry().width()); }
int OuterHeightTwips(const QWidget* window) { return TwipsOf(window->frameGeometry().height()); }

void SetOuterSizeTwips(QWidget* window, int width, int height) {
  // QWidget::resize excludes the window frame, so the extra is subtracted from the outer size.
  const QSize extra = FrameExtra(window);
  window->resize(PixelsOf(width) - extra.width(), PixelsOf(height) - extra.height());
}

}  // namespace mogpon
