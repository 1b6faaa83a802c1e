// SPDX-License-Identifier: GPL-2.0-or-later
// Every window opens at its designed place when that lies on the screen, and is moved just
// enough to lie inside the screen's available area when it does not. The suite runs this
// on a 1280 x 1024 and a 1024 x 768 screen, each at scale 1, 1.5 and 2.
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "windows/controls.h"
#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/geometry.h"
#include "windows/window_place.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

QRect Twips(int left, int top, int width, int height) {
  return QRect(PixelsOf(left), PixelsOf(top), PixelsOf(width), PixelsOf(height));
}

TEST(WindowPlace, AWindowIsMovedJustEnoughToLieInsideTheArea) {
  const QSize unshrinkable(0, 0);
  const struct {
    const char* what;
    QRect outer, area;
    QSize smallest;
    QRect expected;
  } cases[] = {
      {"inside stays", QRect(78, 142, 450, 398), QRect(0, 0, 1280, 1024), unshrinkable, QRect(78, 142, 450, 398)},
      // The main window at scale 2 on a 1280 x 1024 screen: up by the 28 pixels it overhangs.
      {"below the bottom", QRect(78, 142, 450, 398), QRect(0, 0, 640, 512), unshrinkable, QRect(78, 114, 450, 398)},
      // The high-score window at scale 2 there: left by 17.
      {"past the right", QRect(110, 202, 547, 257), QRect(0, 0, 640, 512), unshrinkable, QRect(93, 202, 547, 257)},
      {"above and left", QRect(-30, -5, 100, 100), QRect(0, 0, 640, 512), unshrinkable, QRect(0, 0, 100, 100)},
      {"a panel at the top", QRect(10, 10, 100, 100), QRect(0, 24, 640, 488), unshrinkable, QRect(10, 24, 100, 100)},
      {"a second screen", QRect(1300, 900, 100, 200), QRect(1280, 0, 1024, 768), unshrinkable,
       QRect(1300, 568, 100, 200)},
      // Too big for the area: a sizable window shrinks, down to its smallest; what is
      // still too big keeps its top-left corner, with the title bar, in the area.
      {"shrinks", QRect(78, 142, 450, 398), QRect(0, 0, 512, 384), QSize(333, 333), QRect(62, 0, 450, 384)},
      {"not below its smallest", QRect(78, 142, 450, 398), QRect(0, 0, 300, 300), QSize(333, 333),
       QRect(0, 0, 333, 333)},
      {"fixed and too wide", QRect(110, 202, 547, 257), QRect(0, 0, 512, 384), QSize(547, 257),
       QRect(0, 127, 547, 257)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitInside(c.outer, c.area, c.smallest), c.expected)
        << c.what << ": " << Text(FitInside(c.outer, c.area, c.smallest));
}

// Each window's outer rectangle as designed, at its designed place (pixels of this scale).
struct Designed {
  const char* name;
  QWidget* window;
  QRect outer;
  bool sizable;
};

void ExpectOnTheScreen(const Designed& d) {
  ASSERT_NE(d.window, nullptr) << d.name;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = d.window->frameGeometry();
  const bool fits = d.outer.width() <= area.width() && d.outer.height() <= area.height();
  if (area.contains(d.outer)) {
    EXPECT_EQ(frame.topLeft(), d.outer.topLeft()) << d.name << " left its designed place: " << Text(frame);
  } else if (fits || d.sizable) {
    EXPECT_TRUE(area.contains(frame)) << d.name << " " << Text(frame) << " outside " << Text(area);
    // moved just enough: it touches the edge it was over
    EXPECT_TRUE(frame.right() == area.right() || frame.bottom() == area.bottom() || frame.left() == area.left() ||
                frame.top() == area.top())
        << d.name << " " << Text(frame);
  } else {
    EXPECT_TRUE(area.contains(frame.topLeft())) << d.name << " " << Text(frame) << " title bar off " << Text(area);
  }
}

TEST(WindowPlace, EveryWindowOpensOnTheScreen) {
  testing::WindowFixture fixture;
  GameProgram& program = fixture.program();
  ASSERT_TRUE(program.Start());
  const Designed selection{"selection", program.SelectionWindow(), Twips(2820, 3852, 5784, 3264), false};
  ExpectOnTheScreen(selection);
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  ExpectOnTheScreen({"main", &main, Twips(1176, 2124, 6744, 5964), true});
  // The countdown stays at the bottom of a main window made smaller to fit.
  EXPECT_EQ(main.Label3->y(), PixelsOf(OuterHeightTwips(&main) - 1400));
  program.OpenSettings();
  ExpectOnTheScreen({"settings", program.SettingsWindow(), Twips(852, 2988, 6780, 2136), false});
  program.OpenHighScores();
  ExpectOnTheScreen({"high scores", program.HighScoreWindow(), Twips(1656, 3036, 8808, 4368), false});
}

}  // namespace
}  // namespace mogpon
