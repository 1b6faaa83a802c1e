// SPDX-License-Identifier: GPL-2.0-or-later
#include "colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <initializer_list>

namespace mogpon {

// The low byte is red: kTeal, 0x00808000, gives red 0, green 128, blue 128. The top byte is
// ignored.
QColor ColourOf(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

namespace {

void SetRoles(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const QColor& colour) {
  // Starting from the widget's present palette keeps the roles set by earlier calls, so background
  // and text colour can be set in either order.
  QPalette palette = widget->palette();
  for (const QPalette::ColorRole role : roles) palette.setColor(role, colour);
  widget->setPalette(palette);
}

}  // namespace

void SetBackground(QWidget* widget, const QColor& colour) {
  SetRoles(widget, {QPalette::Window, QPalette::Base, QPalette::Button}, colour);
  // A plain QWidget does not paint its palette's background over its parent unless this is on.
  widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  SetRoles(widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, colour);
}

void KeepStandardColours(QWidget* widget) {
  // A role set on the widget itself is not inherited from its parent: set every one.
  QPalette standard = QApplication::palette(widget);
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      if (role == QPalette::NoRole) continue;
      const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
      const auto colourRole = static_cast<QPalette::ColorRole>(role);
      // Writing a brush back unchanged still matters: it marks the role as set on this palette,
      // and Qt lets only unmarked roles follow the parent.
      standard.setBrush(colourGroup, colourRole, standard.brush(colourGroup, colourRole));
    }
  }
  widget->setPalette(standard);
}

}  // namespace mogpon
