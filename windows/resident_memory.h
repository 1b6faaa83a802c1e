#pragma once
// Keeps the program's resident memory near what it uses: the allocator set up to hand
// freed memory back, and, after the first window's first drawing and whenever a window
// opens or closes, the freed heap returned and the font files' pages let go; and the pages
// that loading the sound module's libraries read once.

#include <QObject>

#include <cstdint>
#include <set>

namespace mogpon {

// One heap for every thread (a thread's own heap keeps what it freed), and large blocks
// handed back to the system as soon as they are freed. Call first thing in main.
void SetUpAllocator();

// Returns the freed heap to the system and lets go of the pages of font files that the
// text drawn so far read: FreeType reads a face through a mapping of its whole file, and
// every glyph read brings in the pages around it. A glyph drawn later reads its pages
// again from the file cache; the glyphs Qt has already drawn stay in its own cache.
void ReleaseIdleMemory();

// Calls ReleaseIdleMemory once after the first window's first drawing, and whenever a
// window opens or closes (a game's result box, the high-score window, a dialog): a window
// that opens reads the pages its own text needs, not on top of those the last one read.
// Each time it also lets go, once for each, of the loading pages (ReleaseLoadingPages) of
// the libraries loaded since the first drawing: the sound module's. Those the program
// started with are left as any program has them.
class IdleMemoryReleaser final : public QObject {
 public:
  IdleMemoryReleaser();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReleaseSoon();

  bool firstDrawn_ = false;
  std::set<std::uintptr_t> knownLibraries_;  // loaded by the first drawing, or let go since
  bool pending_ = false;
};

}  // namespace mogpon
