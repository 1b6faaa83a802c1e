/*
 * Trims the heap first, then takes two totals from the kernel's summary of the process and one
 * from glibc.
 */
#include "process_memory.h"

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

namespace mogpon::testing {

std::optional<ProcessMemory> MeasureProcessMemory() {
  malloc_trim(0);
  ProcessMemory memory;
  std::ifstream rollup("/proc/self/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    std::istringstream fields(line);
    std::string name;
    long kilobytes = 0;
    fields >> name >> kilobytes;
    // The whole label is compared, so "Pss_Anon:" is not taken for "Pss:".
    if (name == "Private_Dirty:") memory.privateDirtyKilobytes = kilobytes;
    else if (name == "Pss:") memory.pssKilobytes = kilobytes;
  }
  memory.heapInUseBytes = static_cast<long>(mallinfo2().uordblks);
  return memory;
}

}  // namespace mogpon::testing
