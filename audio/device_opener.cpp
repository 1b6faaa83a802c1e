/*
 * Opens the device on a detached thread and hands the result over through output_, under mutex_.
 * Whichever comes first decides: Settle keeps an output that arrives in time and drops one that
 * arrives after Await or Abandon has given up.
 */
#include "audio/device_opener.h"

#include <system_error>

#include <SDL.h>

namespace mogpon {

void DeviceOpener::Start(const ThreadStarter& start, int bufferFrames, MixBuffer mix) {
  try {
    // Holding self keeps this object alive until the opening ends; it must therefore be owned by a
    // shared_ptr.
    start([self = shared_from_this(), bufferFrames, mix = std::move(mix)] {
      self->Settle(OpenSdlOutput(bufferFrames, mix));
      // SDL keeps its error text per thread; a thread it did not create must free it itself.
      SDL_TLSCleanup();
    }).detach();
  } catch (const std::system_error&) {
    Settle(nullptr);
  }
}

void DeviceOpener::Settle(std::unique_ptr<AudioOutput> output) {
  std::unique_lock lock(mutex_);
  if (abandoned_) {
    // Unlocked first, so that closing the device holds up nobody waiting for mutex_.
    lock.unlock();
    output.reset();
    return;
  }
  output_ = std::move(output);
  settled_ = true;
  changed_.notify_all();
}

std::unique_ptr<AudioOutput> DeviceOpener::Await(std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, deadline, [this] { return settled_ || abandoned_; });
  abandoned_ = true;
  return std::move(output_);
}

void DeviceOpener::Abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  changed_.notify_all();
}

}  // namespace mogpon
