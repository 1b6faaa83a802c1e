// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Positions and sizes in twips, 15 to a logical pixel, so Qt's scaling keeps the layouts on
// high-DPI screens. A window's outer size includes its frame, caption and menu bar;
// controls are placed in the client area (below the menu bar) from its top-left.

class QWidget;

namespace mogpon {

inline constexpr int kTwipsPerPixel = 15;

int PixelsOf(int twips);
int TwipsOf(int pixels);

// Places a control: left, top, width and height in twips.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);
void MoveTwips(QWidget* widget, int left, int top);
// Outer size in twips (frame, caption and menu bar included, as far as they are known:
// without a window manager there is no frame).
int OuterWidthTwips(const QWidget* window);
int OuterHeightTwips(const QWidget* window);
void SetOuterSizeTwips(QWidget* window, int width, int height);

}  // namespace mogpon
