#pragma once
// Qt's raster engine splits a large fill over a pool of threads: on Qt 6.4 (Debian 12) its
// global pool, as many threads as the machine has cores; on Qt 6.8 (Debian 13) a pool of
// its own for drawing, up to eight. The game's windows are small: measured on the real
// program, a tick costs the same drawn on one thread, and the pool alone added four
// threads to a game on a machine with fifteen cores (docs/performance.md).

namespace mogpon {

// Qt 6.8 draws on the calling thread, and Qt 6.4 on one pooled thread at most (its pool
// always keeps one). Call after the application is made, before the first window shows.
void LimitDrawingThreads();

}  // namespace mogpon
