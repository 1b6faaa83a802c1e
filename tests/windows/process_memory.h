#pragma once
// What the process holds in memory, for the soak test's figures: its private dirty memory
// and its share of every page it maps (PSS), in kB, and the heap in use, in bytes, after
// the allocator has given back what it can. Linux's (process_memory_linux.cpp); Windows
// has no PSS nor these counts of the C runtime's heap, and measures none
// (process_memory_windows.cpp).

#include <optional>

namespace mogpon::testing {

struct ProcessMemory {
  long privateDirtyKilobytes = 0;
  long pssKilobytes = 0;
  long heapInUseBytes = 0;
};

std::optional<ProcessMemory> MeasureProcessMemory();

}  // namespace mogpon::testing
