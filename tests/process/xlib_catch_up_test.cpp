// On X11, windows opened and closed one after another leave Xlib nothing to keep: with the
// catch-up, the heap in use stays where it was however many titled windows come and go.
// Runs on a real X server (tests/with_xvfb.sh) with Qt's X11 platform.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <optional>

#include "process/xlib_catch_up.h"

namespace mogpon {
namespace {

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Opens and closes windows titled as the game's are, one after another, and says how much
// more of the heap is in use after the last than after the first few.
std::size_t GrowthOverWindows(int windows) {
  constexpr int kWarmUp = 20;
  std::size_t start = 0;
  for (int i = 0; i < kWarmUp + windows; ++i) {
    if (i == kWarmUp) start = HeapInUse();
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("優秀救出（叩き）者"));
    window->show();
    QApplication::processEvents();
    window->hide();
    QApplication::processEvents();
  }
  const std::size_t end = HeapInUse();
  return end > start ? end - start : 0;
}

TEST(XlibCatchUp, TitledWindowsThatComeAndGoLeaveXlibNothingToKeep) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator takes glibc's place, and its figures";
#endif
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  std::optional<XlibCatchUp> catchUp;
  const std::size_t without = GrowthOverWindows(300);
  catchUp.emplace();
  const std::size_t with = GrowthOverWindows(300);
  EXPECT_LT(with, 2048u) << "without the catch-up: " << without << " bytes";
}

}  // namespace
}  // namespace mogpon

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
