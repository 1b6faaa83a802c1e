// SPDX-License-Identifier: GPL-2.0-or-later
#include "fonts.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace mogpon {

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

void DrawTextSmoothly(QWidget* widget) {
  QFont font = widget->font();
  font.setHintingPreference(QFont::PreferNoHinting);
  widget->setFont(font);
}

}  // namespace mogpon
