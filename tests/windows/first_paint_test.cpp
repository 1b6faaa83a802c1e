// SPDX-License-Identifier: GPL-2.0-or-later
// Work put off until the first window is up runs once, after that window's first paint.
#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "windows/first_paint.h"

namespace mogpon {
namespace {

class CountedWindow : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::white);
    ++paints;
  }
};

TEST(FirstPaint, TheJobRunsOnceAfterTheFirstWindowsFirstPaint) {
  CountedWindow first;
  CountedWindow second;
  int runs = 0;
  int paintsSeen = -1;
  AfterFirstPaint([&] {
    ++runs;
    paintsSeen = first.paints;
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0) << "ran with no window shown";

  first.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
  EXPECT_GE(paintsSeen, 1) << "the job ran before the paint was done";

  second.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.paints > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace mogpon
