#pragma once
// A per-tick cost trace of the game timer, for tools/bench; off unless MOGPON_TICK_TRACE
// names a file.
//
// Every tick appends one line: "<UI-thread CPU ns at the tick's start> <CPU ns spent in the
// tick's handler>". The difference between the first figures of two lines is all the
// UI thread did from one tick to the next: the handler, the repaint it caused and any
// other event in between. Each line is one write(2) of a few bytes, so the trace costs a
// few microseconds per tick and a game plays exactly as without it.

#include <functional>

namespace mogpon {

class TickTrace {
 public:
  // The program's trace, opened on first use; nullptr when MOGPON_TICK_TRACE is not set
  // or its file cannot be opened.
  static TickTrace* FromEnvironment();

  explicit TickTrace(int fd) : fd_(fd) {}
  // Runs tick and appends its line.
  void Run(const std::function<void()>& tick);

 private:
  int fd_;
};

}  // namespace mogpon
