#pragma once
// The window toolkit the game's windows are built from, on Qt Widgets.
//
// Positions and sizes are in twips, 15 to a logical pixel, so Qt's scaling keeps the
// layout on high-DPI screens. A window's outer size includes its frame, caption and menu
// bar; controls are placed in the client area (below the menu bar) from its top-left.
// Colours are written as 0x00BBGGRR values, red in the low byte.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QWidget>

#include <filesystem>
#include <string_view>
#include <vector>

namespace mogpon {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr const char* kGothic = "ＭＳ Ｐゴシック";
inline constexpr const char* kMincho = "ＭＳ Ｐ明朝";

int PixelsOf(int twips);
int TwipsOf(int pixels);
QColor ColourOf(unsigned bgr);

// Maps the two faces the layouts name onto installed free faces, once per program.
void InstallFontSubstitutes();
QFont LayoutFont(const char* family, double points);

// Places a control: left, top, width and height in twips.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);
void MoveTwips(QWidget* widget, int left, int top);
void SetBackground(QWidget* widget, const QColor& colour);
void SetTextColour(QWidget* widget, const QColor& colour);

// Gives a control the desktop's own colours for good, so that colours set on its window
// (the player's background colour, say) no longer reach it.
void KeepStandardColours(QWidget* widget);

// Outer size in twips (frame, caption and menu bar included, as far as they are known:
// without a window manager there is no frame).
int OuterWidthTwips(const QWidget* window);
int OuterHeightTwips(const QWidget* window);
void SetOuterSizeTwips(QWidget* window, int width, int height);

// Reads a picture file in the format its name ends with, and only when that fails in the
// format its content shows. Guessing from the content loads every image plug-in Qt has
// (with their libraries) just to read a PNG or a BMP.
QImage ReadPicture(const std::filesystem::path& file);

// The window's icon, cursor or picture from the asset folders; a null pixmap when missing.
QPixmap LoadPicture(const std::vector<std::filesystem::path>& folders, std::string_view name);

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

// How wide a window must be for a window manager's title bar to show title whole: the
// title in a bold face a quarter larger than the desktop's font (title bars use larger
// faces than dialogs), and room for the bar's icon and three buttons. Openbox's default
// theme needs 166 pixels for "モグポン２"; this gives about 180.
int TitleBarWidth(const QString& title);

// How a number prints in a text column: a blank (or the minus sign) before it and a blank
// after it: " 30 ".
QString PrintedNumber(long long value);

// A name of 20 characters as listed: NUL characters (a never-used slot) show as nothing.
QString DisplayName(const std::u16string& chars);
// A name of 20 characters as a menu caption: NUL characters show as spaces, so the menu of
// a never-named slot keeps its 20-character width and stays visible.
QString MenuName(const std::u16string& chars);

// A menu caption that shows text literally ("&" is not taken as an access key).
QString LiteralMenuText(const QString& text);

}  // namespace mogpon
