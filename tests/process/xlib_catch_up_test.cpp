// On X11, windows opened and closed one after another leave Xlib nothing to keep: with the
// catch-up, the heap in use stays where it was however many titled windows come and go.
// Runs on a real X server (tests/with_xvfb.sh) with Qt's X11 platform.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "process/xlib_catch_up.h"

namespace mogpon {
namespace {

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Opens and closes windows titled as the game's are, one after another, and says how much
// more of the heap stays in use over the last windows than over the first few. Each
// figure is the least seen over a run of windows, after the X server has answered and its
// events are handled: what the X connection's reader holds for a moment, on a busy
// machine, is not what stays.
std::size_t GrowthOverWindows(int windows) {
  constexpr int kWarmUp = 20;
  constexpr int kRun = 20;
  std::size_t start = SIZE_MAX;
  std::size_t end = SIZE_MAX;
  for (int i = 0; i < kWarmUp + windows; ++i) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("優秀救出（叩き）者"));
    window->show();
    QGuiApplication::sync();
    window->hide();
    QGuiApplication::sync();
    if (i >= kWarmUp && i < kWarmUp + kRun) start = std::min(start, HeapInUse());
    if (i >= kWarmUp + windows - kRun) end = std::min(end, HeapInUse());
  }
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
  // Xlib's notes come to some 90 bytes a window, 27 kB over these 300. On a busy machine
  // a few kB more may move meanwhile (buffers of Qt's settling at their size), never 8.
  EXPECT_LT(with, 8u * 1024) << "without the catch-up: " << without << " bytes";
}

}  // namespace
}  // namespace mogpon

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
