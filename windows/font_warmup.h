#pragma once
// Where the desktop's fonts are described by fontconfig, reading its configuration is a
// quarter of the work before the first window and needs no Qt: a second thread reads it
// while Qt connects to the display. Elsewhere there is nothing to read ahead.

#include <thread>

namespace mogpon {

class FontWarmUp {
 public:
  FontWarmUp();  // starts reading, where there is anything to read

  // Before the first text is laid out: fontconfig reads its configuration only once when no
  // other thread is still reading it.
  void Finish() {
    if (reader_.joinable()) reader_.join();
  }

 private:
  std::jthread reader_;
};

}  // namespace mogpon
