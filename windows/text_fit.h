// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How wide a text is drawn, and how a text too wide for its room is drawn narrower, in the
// same face and height, so it is always shown whole.

#include <QFont>
#include <QString>

class QListWidget;
class QWidget;

namespace mogpon {

// The width text takes in font, in logical pixels: the larger of the width laid out at
// logical size and the width laid out at the screen's real pixel size (devicePixelRatio
// times larger), where glyph widths round differently.
double TextAdvance(const QFont& font, double devicePixelRatio, const QString& text);
// The same in widget's font on widget's screen.
double TextAdvance(const QWidget* widget, const QString& text);

// widget's font, or the same face at the same height drawn narrower (stretched below
// 100 %) where text takes more than room pixels in it (TextAdvance).
QFont NarrowedToFit(const QWidget* widget, const QString& text, double room);

// Adds text as the list's last entry, shown whole within the list's width: narrower where
// it needs more room, so the list never needs a scroll bar across it (which would cover its
// last row) and no name loses its end.
void AddWholeEntry(QListWidget* list, const QString& text);

// How wide a window must be for a window manager's title bar to show title whole: the
// title in a bold face a quarter larger than the desktop's font (title bars use larger
// faces than dialogs), and room for the bar's icon and three buttons. Openbox's default
// theme needs 166 pixels for "モグポン２"; this gives about 180.
int TitleBarWidth(const QString& title);

}  // namespace mogpon
