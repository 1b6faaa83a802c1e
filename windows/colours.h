// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The colours the window layouts name, as 0x00BBGGRR values (red in the low byte), and how
// controls are given them.

#include <QColor>

class QWidget;

namespace mogpon {

inline constexpr unsigned kBlack = 0x00000000;
inline constexpr unsigned kWhite = 0x00FFFFFF;
inline constexpr unsigned kRed = 0x000000FF;
inline constexpr unsigned kTeal = 0x00808000;
inline constexpr unsigned kSilver = 0x00C0C0C0;
inline constexpr unsigned kGrey = 0x00808080;

QColor ColourOf(unsigned bgr);

void SetBackground(QWidget* widget, const QColor& colour);
void SetTextColour(QWidget* widget, const QColor& colour);

// Gives a control the desktop's own colours for good, so that colours set on its window
// (the player's background colour, say) no longer reach it.
void KeepStandardColours(QWidget* widget);

}  // namespace mogpon
