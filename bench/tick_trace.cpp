// The bench build of the program (mogpon2-traced): its windows tick on Qt's timers, each
// tick traced into the file MOGPON_TICK_TRACE names, for tools/bench.
//
// Every tick appends one line: "<UI-thread CPU ns at the tick's start> <CPU ns spent in the
// tick's handler>". The difference between the first figures of two lines is all the UI
// thread did from one tick to the next: the handler, the repaint it caused and any other
// event in between. Each line is one write(2) of a few bytes, so the trace costs a few
// microseconds per tick and a game plays exactly as without it.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "windows/program_timers.h"

namespace mogpon {

namespace {

long long ThreadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Qt's timer, with each of its ticks traced into fd.
class TracedTimer final : public TickTimer {
 public:
  explicit TracedTimer(int fd) : fd_(fd), timer_(NewQtTickTimer()) {
    timer_->onTick = [this] {
      if (onTick) Trace();
    };
  }
  void SetInterval(int milliseconds) override { timer_->SetInterval(milliseconds); }
  void SetEnabled(bool enabled) override { timer_->SetEnabled(enabled); }
  bool IsEnabled() const override { return timer_->IsEnabled(); }
  int Interval() const override { return timer_->Interval(); }

 private:
  void Trace() {
    const long long start = ThreadCpuNanoseconds();
    onTick();
    const long long spent = ThreadCpuNanoseconds() - start;
    char line[48];
    const int length = std::snprintf(line, sizeof line, "%lld %lld\n", start, spent);
    if (length > 0 && write(fd_, line, static_cast<std::size_t>(length)) < 0) {
      // A full disk loses trace lines, never a tick.
    }
  }

  int fd_;
  std::unique_ptr<TickTimer> timer_;
};

}  // namespace

TimerFactory ProgramTimers() {
  const char* path = std::getenv("MOGPON_TICK_TRACE");
  const int fd = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  if (fd < 0) return NewQtTickTimer;
  return [fd] { return std::make_unique<TracedTimer>(fd); };  // the file stays open for the program's life
}

}  // namespace mogpon
