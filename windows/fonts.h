// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The two faces the layouts name, and the installed free faces that stand in for them.

#include <QFont>

class QWidget;

namespace mogpon {

inline constexpr const char* kGothic = "ＭＳ Ｐゴシック";
inline constexpr const char* kMincho = "ＭＳ Ｐ明朝";

// Maps the two faces the layouts name onto installed free faces, once per program.
void InstallFontSubstitutes();
QFont LayoutFont(const char* family, double points);

// Draws widget's text (a menu bar, a menu) from unhinted outlines: the desktop's default
// full hinting snaps the Japanese faces' small glyphs to the pixel grid, so the menu bar at
// scale 1 looked like a jagged bitmap face and its "(O)" read like "(0)".
void DrawTextSmoothly(QWidget* widget);

}  // namespace mogpon
