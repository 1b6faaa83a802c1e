#pragma once
// Opens the audio device on a thread of its own, which nobody waits for beyond a deadline
// and nobody joins: a sound server that never answers keeps that thread for half a
// minute, and neither the game's sound nor its end may wait for it. A device that opens
// once given up is closed again at once, unheard (a device opens paused).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/audio_output.h"

namespace mogpon {

class DeviceOpener : public std::enable_shared_from_this<DeviceOpener> {
 public:
  using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

  // Starts opening the device on a thread start makes; with no thread, there is no device.
  void Start(const ThreadStarter& start, int bufferFrames, MixBuffer mix);
  // The device if it opened within the deadline (or null); from then on it is given up.
  std::unique_ptr<AudioOutput> Await(std::chrono::milliseconds deadline);
  // Gives up at once: the sound system is closing.
  void Abandon();

 private:
  void Settle(std::unique_ptr<AudioOutput> output);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<AudioOutput> output_;
  bool settled_ = false;
  bool abandoned_ = false;
};

}  // namespace mogpon
