// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The two faces the layouts name, and the installed free faces that stand in for them.

#include <QFont>

namespace mogpon {

inline constexpr const char* kGothic = "ＭＳ Ｐゴシック";
inline constexpr const char* kMincho = "ＭＳ Ｐ明朝";

// Maps the two faces the layouts name onto installed free faces, once per program.
void InstallFontSubstitutes();
QFont LayoutFont(const char* family, double points);

}  // namespace mogpon
