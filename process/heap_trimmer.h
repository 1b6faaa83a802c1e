#pragma once
// Hands the freed heap back to the system whenever a window opens or closes.
//
// glibc gives memory back by itself only from the top of each heap: what is freed below a
// block still in use stays the program's, written and private, until malloc_trim. Much is
// freed so: the soundfont's loading before the main window opens, a closed result box or
// high-score window. Measured on the real program, a game holds 2.7 MB less private
// memory with it, and as much after many games (docs/performance.md).

#include "process/window_changes.h"

namespace mogpon {

class HeapTrimmer {
 public:
  HeapTrimmer();

 private:
  AfterWindowChanges trim_;
};

}  // namespace mogpon
