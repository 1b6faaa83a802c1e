// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The controls the game's windows are built from, on Qt Widgets.

#include <QHash>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

namespace mogpon {

// Fires clicked() for a left press and release inside the widget. Every press counts,
// the second press of a double-click too.
class ClickTracker : public QObject {
  Q_OBJECT
 public:
  explicit ClickTracker(QWidget* widget);

 signals:
  void clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool pressed_ = false;
};

// A label that sizes itself to its text and takes its own clicks, so they never reach the
// window beneath it. Given a room, it grows no wider: a caption wider than that is drawn
// narrower, in the same face and height, so it is always shown whole.
class AutoLabel : public QLabel {
  Q_OBJECT
 public:
  explicit AutoLabel(const QString& text, QWidget* parent);
  void SetCaption(const QString& text);
  void SetPointSize(double points);
  // The widest the label may be, in pixels; 0: as wide as its caption.
  void SetRoom(int pixels);
  // How much narrower than the face's own width the caption is drawn: 1, or less.
  double Narrowing() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The size each caption shown so far took, for the font and style as they are: laying
  // a caption out is most of what a game tick costs, and the countdown's captions repeat.
  QHash<QString, QSize> captionSizes_;
  int room_ = 0;

  void KeepWithinRoom();
};

// A solid filled rectangle drawn behind other controls; clicks pass through it.
class FilledRect : public QWidget {
  Q_OBJECT
 public:
  FilledRect(const QColor& colour, QWidget* parent);
};

// An image that takes the size of its picture and reports clicks.
class ImageControl : public QLabel {
  Q_OBJECT
 public:
  explicit ImageControl(QWidget* parent);
  void SetPicture(const QPixmap& picture);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A horizontal scroll bar from minimum to maximum for the keyboard as well as the mouse:
// reached with Tab, moved a step at a time by the arrow keys (Right and Up raise it), and
// marked with the style's focus frame whenever it has the keyboard, so the player sees
// which bar the arrows move.
class KeyboardScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  KeyboardScrollBar(int minimum, int maximum, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A column that prints lines of text one below the other and keeps them. The text starts
// a little inside the left edge and ends a few pixels before the next column and before
// the window's edge, so the texts of two columns side by side read apart. A line too wide
// for that room is drawn narrower, in the same face and height, so it is always shown whole.
class TextColumn : public QWidget {
  Q_OBJECT
 public:
  explicit TextColumn(QWidget* parent);
  void PrintLine(const QString& line);
  const QStringList& Lines() const { return lines_; }
  // Where text may be drawn, in the column's own coordinates: inside its margins and
  // inside the part of the window that is seen.
  QRect TextArea() const;
  // How much narrower than the face's own width line i is drawn: 1, or less when the
  // line needs more room than the column has.
  double Narrowing(int i) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList lines_;
};

}  // namespace mogpon
