/*
 * Answers nullopt, so a caller can tell unmeasured from zero.
 */
#include "process_memory.h"

namespace mogpon::testing {

std::optional<ProcessMemory> MeasureProcessMemory() { return std::nullopt; }

}  // namespace mogpon::testing
