// SPDX-License-Identifier: GPL-2.0-or-later
#include "window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "windows/geometry.h"

namespace mogpon {

namespace {

// The available area (without panels and docks) of the screen at point, or of the
// window's own screen when no screen is there.
QRect AvailableAreaAt(const QWidget* window, QPoint point) {
  const QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = window->screen();
  return screen ? screen->availableGeometry() : QRect();
}

int KeepInside(int start, int length, int areaStart, int areaLength) {
  return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

// Sizes the client area for the designed outer size, and keeps the window inside the
// screen, each time the frame around the window changes: once without a frame, again
// when a window manager has framed it.
class DesignedPlace : public QObject {
 public:
  DesignedPlace(QWidget* window, const WindowDesign& design)
      : QObject(window),
        window_(window),
        outer_(PixelsOf(design.width), PixelsOf(design.height)),
        smallest_(design.smallestOuter > 0 ? QSize(PixelsOf(design.smallestOuter), PixelsOf(design.smallestOuter))
                                           : outer_),
        fixed_(design.fixed),
        minimumClient_(design.minimumClient) {
    window->move(PixelsOf(design.left), PixelsOf(design.top));
    window->installEventFilter(this);
    Apply();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange: Apply(); break;
      default: break;
    }
    return false;
  }

 private:
  void Apply() {
    if (window_->isMaximized() || window_->isFullScreen()) return;
    const QSize extra = FrameExtra(window_);
    if (extra == appliedExtra_) return;
    appliedExtra_ = extra;
    const QPoint place = window_->frameGeometry().topLeft();
    const QSize outer = outer_.expandedTo(minimumClient_ + extra);
    const QRect fitted = FitInside(QRect(place, outer), AvailableAreaAt(window_, place), smallest_.boundedTo(outer));
    const QSize client = (fitted.size() - extra).expandedTo(minimumClient_);
    if (fixed_) window_->setFixedSize(client);
    else window_->resize(client);
    if (fitted.topLeft() != place) window_->move(fitted.topLeft());
  }

  QWidget* window_;
  QSize outer_;
  QSize smallest_;
  bool fixed_;
  QSize minimumClient_;
  QSize appliedExtra_{-1, -1};
};

}  // namespace

void PlaceWindowTwips(QWidget* window, const WindowDesign& design) { new DesignedPlace(window, design); }

QRect FitInside(const QRect& outer, const QRect& area, QSize smallest) {
  if (area.isEmpty()) return outer;
  const QSize size = outer.size().boundedTo(area.size()).expandedTo(smallest);
  return QRect(KeepInside(outer.left(), size.width(), area.left(), area.width()),
               KeepInside(outer.top(), size.height(), area.top(), area.height()), size.width(), size.height());
}

QSize FrameExtra(const QWidget* window) {
  // Never less than nothing: Wine reports a dialog's frame a pixel narrower than its client
  // area, on each side, where the window manager draws its own frame.
  return (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
}

}  // namespace mogpon
