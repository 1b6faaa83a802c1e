// The heap freed below a block still in use goes back to the system when a window opens
// or closes, and not before: it is the program's private memory until then.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "process/heap_trimmer.h"

namespace mogpon {
namespace {

// The process's private written memory, in kB (the part the system cannot drop).
long PrivateDirtyKb() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  for (std::string line; std::getline(rollup, line);)
    if (line.starts_with("Private_Dirty:")) return std::stol(line.substr(14));
  return -1;
}

// 16 MB freed in blocks small enough to come from the heap, with a block after them still
// in use, so that the allocator cannot give the room back from the heap's top.
std::unique_ptr<char[]> FreedBelowABlockInUse() {
  std::vector<std::unique_ptr<char[]>> blocks;
  blocks.reserve(4096);
  for (int i = 0; i < 4096; ++i) {
    blocks.push_back(std::make_unique<char[]>(4000));
    std::fill_n(blocks.back().get(), 4000, 'x');
  }
  auto inUse = std::make_unique<char[]>(100000);  // larger than any room freed before: from the top
  return inUse;  // the 4096 blocks are freed here
}

TEST(HeapTrimmer, AWindowThatOpensOrClosesHandsBackTheFreedHeap) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator takes glibc's place";
#endif
  HeapTrimmer trimmer;
  QWidget window;
  for (const bool opening : {true, false}) {
    SCOPED_TRACE(opening ? "opening" : "closing");
    const auto inUse = FreedBelowABlockInUse();
    QApplication::processEvents();
    const long freed = PrivateDirtyKb();
    window.setVisible(opening);
    QApplication::processEvents();
    EXPECT_LT(PrivateDirtyKb(), freed - 8 * 1024);
  }
}

TEST(HeapTrimmer, OtherEventsLeaveTheHeapAlone) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator takes glibc's place";
#endif
  HeapTrimmer trimmer;
  QWidget window;
  window.show();
  QApplication::processEvents();
  const auto inUse = FreedBelowABlockInUse();
  const long freed = PrivateDirtyKb();
  window.resize(300, 200);
  window.update();
  QWidget child(&window);
  child.show();  // a part of a window is no window
  QApplication::processEvents();
  EXPECT_GT(PrivateDirtyKb(), freed - 8 * 1024);
}

}  // namespace
}  // namespace mogpon

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
