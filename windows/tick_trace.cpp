/*
 * Appends a line for each traced tick to the file named by MOGPON_TICK_TRACE: the thread's CPU
 * time at the start and the CPU time spent, both in nanoseconds, so waiting is not counted.
 */
#include "tick_trace.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace mogpon {

namespace {

long long ThreadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

TickTrace* TickTrace::FromEnvironment() {
  // Decided at the first call: a failed open is not tried again.
  static TickTrace* const trace = []() -> TickTrace* {
    const char* path = std::getenv("MOGPON_TICK_TRACE");
    if (!path || !*path) return nullptr;
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    return new TickTrace(fd);  // lives as long as the program
  }();
  return trace;
}

void TickTrace::Run(const std::function<void()>& tick) {
  const long long start = ThreadCpuNanoseconds();
  tick();
  const long long spent = ThreadCpuNanoseconds() - start;
  // Two 64-bit numbers take at most 20 characters each, 43 with the space, newline and terminator.
  char line[48];
  const int length = std::snprintf(line, sizeof line, "%lld %lld\n", start, spent);
  if (length > 0 && write(fd_, line, static_cast<std::size_t>(length)) < 0) {
    // A full disk loses trace lines, never a tick.
  }
}

}  // namespace mogpon
