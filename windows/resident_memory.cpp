#include "resident_memory.h"

#include "loading_pages.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace mogpon {

namespace {

// Blocks this large come from and go back to the system directly.
constexpr int kLargeBlockBytes = 128 * 1024;

bool IsFontFile(std::string path) {
  std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
  constexpr std::array<std::string_view, 6> kEndings{".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pfa"};
  return std::any_of(kEndings.begin(), kEndings.end(),
                     [&path](std::string_view ending) { return path.ends_with(ending); });
}

// A line of /proc/self/maps: "start-end perms offset dev inode path".
void ReleaseIfFontMapping(const std::string& line) {
  std::istringstream fields(line);
  std::string range, perms, offset, device, inode, path;
  fields >> range >> perms >> offset >> device >> inode;
  std::getline(fields >> std::ws, path);
  // Only mappings nothing writes to: their pages are the file's, read again on demand.
  if (perms.size() < 2 || perms[0] != 'r' || perms[1] != '-' || !IsFontFile(path)) return;
  const auto dash = range.find('-');
  if (dash == std::string::npos) return;
  const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
  const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
  madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

}  // namespace

void SetUpAllocator() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kLargeBlockBytes);
}

void ReleaseIdleMemory() {
  malloc_trim(0);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) ReleaseIfFontMapping(line);
}

IdleMemoryReleaser::IdleMemoryReleaser() { qApp->installEventFilter(this); }

bool IdleMemoryReleaser::eventFilter(QObject* watched, QEvent* event) {
  const bool closing = event->type() == QEvent::Hide;
  const bool opening = event->type() == QEvent::Show;
  const bool firstDrawing = event->type() == QEvent::Paint && !firstDrawn_;
  if (!closing && !opening && !firstDrawing) return false;  // every other event passes at once
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !widget->isWindow()) return false;
  if (firstDrawing) {
    firstDrawn_ = true;
    knownLibraries_ = LoadedLibraries();
  }
  ReleaseSoon();
  return false;
}

// Queued: after the drawing or closing under way is done.
void IdleMemoryReleaser::ReleaseSoon() {
  if (std::exchange(pending_, true)) return;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    ReleaseIdleMemory();
    if (firstDrawn_) ReleaseLoadingPages(knownLibraries_);
  });
}

}  // namespace mogpon
