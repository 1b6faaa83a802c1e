#include "audio/device_output.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <system_error>

#include <SDL.h>

namespace mogpon {

struct DeviceOutput::State {
  mutable std::mutex mutex;
  std::condition_variable settled;
  std::unique_ptr<AudioOutput> output;
  bool opening = false;
  bool closed = false;

  std::string NameLocked() const { return output ? output->Name() : "none"; }

  // The opener's result: the device takes the clock's place, which stops after the buffer
  // it mixes, so only one of them ever mixes at a time.
  void Settle(std::unique_ptr<AudioOutput> device) {
    std::unique_lock lock(mutex);
    opening = false;
    settled.notify_all();
    if (closed || !device) {
      lock.unlock();
      device.reset();
      return;
    }
    output = std::move(device);
    output->Wake();
  }
};

DeviceOutput::DeviceOutput(int bufferFrames, MixBuffer mix, const ThreadStarter& start)
    : state_(std::make_shared<State>()) {
  try {
    state_->output = StartClockOutput(bufferFrames, mix, start);
  } catch (const std::system_error&) {
    // No clock: until a device opens, tunes do not advance.
  }
  if (!ChooseSdlDriver()) return;
  state_->opening = true;
  try {
    start([state = state_, bufferFrames, mix] {
      pthread_setname_np(pthread_self(), "sound opener");
      state->Settle(OpenSdlOutput(bufferFrames, mix));
      // SDL keeps its error text per thread; a thread it did not create must free it itself.
      SDL_TLSCleanup();
    }).detach();
  } catch (const std::system_error&) {
    state_->opening = false;
  }
}

DeviceOutput::~DeviceOutput() {
  std::unique_ptr<AudioOutput> output;
  {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    output = std::move(state_->output);
  }
  output.reset();  // a device waits for its callback to return; the clock for its thread
}

void DeviceOutput::Wake() {
  std::lock_guard lock(state_->mutex);
  if (state_->output) state_->output->Wake();
}

std::string DeviceOutput::Name() const {
  std::lock_guard lock(state_->mutex);
  return state_->NameLocked();
}

std::string DeviceOutput::AwaitDevice() {
  std::unique_lock lock(state_->mutex);
  state_->settled.wait(lock, [this] { return !state_->opening; });
  return state_->NameLocked();
}

}  // namespace mogpon
