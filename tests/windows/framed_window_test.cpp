// SPDX-License-Identifier: GPL-2.0-or-later
// The windows on a display that frames them only after they are shown, as Qt does with its
// own decorations on Wayland: the frame comes out of each window's designed outer size
// rather than being added around it. Runs under Weston (tests/run_under_weston.sh).
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <filesystem>
#endif

#include "windows/controls.h"
#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/geometry.h"
#include "windows/program.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its software driver when Qt lets go of EGL at exit, and LeakSanitizer then
// takes what the driver's own globals still held for lost memory, in a library it can no
// longer name. Kept loaded, the driver's memory is seen for what it is.
[[maybe_unused]] const bool kMesaDriverKept = [] {
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri", "/usr/lib/dri"}) {
    const auto driver = std::filesystem::path(folder) / "swrast_dri.so";
    if (std::filesystem::exists(driver)) return dlopen(driver.c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr;
  }
  return false;
}();
#endif

bool Near(int twips, int designed) { return std::abs(twips - designed) <= kTwipsPerPixel; }

// Counts the times the compositor is shown a window anew (its expose events): after a
// resize, the window at its new size.
class ExposeCount : public QObject {
 public:
  explicit ExposeCount(QWindow* window) : window_(window) { window_->installEventFilter(this); }
  ~ExposeCount() override { window_->removeEventFilter(this); }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose && window_->isExposed()) ++count_;
    return false;
  }

 private:
  QWindow* window_;
  int count_ = 0;
};

// Waits for the window's frame, then for its outer size (width, height in twips; a height
// of 0 is not checked).
void ExpectDesignedOuterSize(const char* name, QWidget* window, int width, int height) {
  ASSERT_NE(window, nullptr) << name;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().size() != window->size(); }))
      << name << ": no frame appeared";
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return Near(OuterWidthTwips(window), width) && (height == 0 || Near(OuterHeightTwips(window), height));
  })) << name
      << ": outer size " << OuterWidthTwips(window) << " x " << OuterHeightTwips(window);
}

TEST(FramedWindow, EveryWindowKeepsItsDesignedOuterSizeOnceFramed) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland")) << "run under tests/run_under_weston.sh";
  testing::WindowFixture fixture;
  GameProgram& program = fixture.program();
  ASSERT_TRUE(program.Start());
  Form4& selection = *program.SelectionWindow();
  ExpectDesignedOuterSize("selection", &selection, 5784, 0);  // taller, to keep its list whole
  EXPECT_TRUE(QTest::qWaitFor([&] { return selection.rect().contains(selection.List1->geometry()); }))
      << "list down to " << selection.List1->geometry().bottom() << " in a window of " << selection.height();

  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  ExpectDesignedOuterSize("main", &main, 6744, 5964);
  EXPECT_EQ(main.Label3->y(), PixelsOf(OuterHeightTwips(&main) - 1400));  // the countdown stays at the bottom

  program.OpenSettings();
  ExpectDesignedOuterSize("settings", program.SettingsWindow(), 6780, 0);  // taller, to keep its buttons whole
  program.SettingsWindow()->close();

  program.OpenHighScores();
  ExpectDesignedOuterSize("high scores", program.HighScoreWindow(), 8808, 0);  // taller, to keep its button whole
  Form3& table = *program.HighScoreWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return table.rect().contains(table.CloseButton->geometry()); }))
      << "button down to " << table.CloseButton->geometry().bottom() << " in a window of " << table.height();
}

TEST(FramedWindow, ASizeGivenToTheMainWindowAfterwardsStays) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland")) << "run under tests/run_under_weston.sh";
  testing::WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  ExpectDesignedOuterSize("main", &main, 6744, 5964);

  const ExposeCount exposes(main.windowHandle());
  main.resize(main.width() + 40, main.height() + 30);
  ASSERT_TRUE(QTest::qWaitFor([&] { return exposes.count() > 0; })) << "not shown again after the resize";
  EXPECT_TRUE(Near(OuterWidthTwips(&main), 6744 + TwipsOf(40)) && Near(OuterHeightTwips(&main), 5964 + TwipsOf(30)))
      << "outer size " << OuterWidthTwips(&main) << " x " << OuterHeightTwips(&main);
}

}  // namespace
}  // namespace mogpon
