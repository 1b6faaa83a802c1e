#pragma once
// Where the top-level windows open. Each opens at its designed outer place and size
// (twips); when that place does not lie inside the available area of its screen (a small
// screen, a large scale), it is moved just enough to, and a sizable window is made smaller
// where it cannot fit whole. Its outer size is kept while a window manager frames it.

#include <QRect>
#include <QSize>

class QWidget;

namespace mogpon {

struct WindowDesign {
  int left = 0, top = 0, width = 0, height = 0;  // the outer rectangle, twips
  bool fixed = false;                            // the player cannot resize it
  // Pixels the client area keeps, so controls that must stay whole do.
  QSize minimumClient{};
  // Twips, both ways, a sizable window may shrink to on a small screen; 0: never smaller
  // than designed.
  int smallestOuter = 0;
};

// Places the window as designed. The frame is known only after the window is mapped, so
// the client area is sized again, and the window kept on the screen, whenever the frame
// changes; the player's own moving and resizing are left alone.
void PlaceWindowTwips(QWidget* window, const WindowDesign& design);

// outer made no bigger than area (but no smaller than smallest) and moved just enough to
// lie inside it. What is still bigger than the area keeps its top-left corner, where the
// title bar is, in the area.
QRect FitInside(const QRect& outer, const QRect& area, QSize smallest);

// What a window's frame, caption and menu bar add around its client area.
QSize FrameExtra(const QWidget* window);

}  // namespace mogpon
